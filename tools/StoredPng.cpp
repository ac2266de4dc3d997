/*
 * Builds a PNG in memory without a compression library. StoredPng collects the header fields and
 * the raw rows, StoredZlib wraps the rows in uncompressed blocks, and Chunk frames each part with
 * its length and checksum. Two checksums are involved: Adler32 over the raw rows inside the zlib
 * stream, and Crc32 over each chunk.
 */
#include "tools/StoredPng.h"

#include <algorithm>
#include <array>

namespace {

uint32_t Crc32(const std::string& bytes, size_t from)
{
    // The table is built once, on the first call; each entry is the effect of shifting one byte
    // value through the polynomial bit by bit.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t {};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i)
        crc = table[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const std::string& bytes)
{
    uint32_t a = 1, b = 0;
    for (const char byte : bytes) {
        // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of the
        // result. Empty input gives 1.
        a = (a + static_cast<unsigned char>(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void BigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift);
}

// Length, type, data, and the CRC of type and data.
void Chunk(std::string& out, const char* type, const std::string& data)
{
    BigEndian(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, since the CRC covers type and data but not the length.
    const size_t typeAt = out.size();
    out += type;
    out += data;
    BigEndian(out, Crc32(out, typeAt));
}

// A zlib stream of stored blocks, each at most 65535 bytes, the last one marked final.
std::string StoredZlib(const std::string& raw)
{
    std::string out = "\x78\x01";
    size_t at = 0;
    // The body runs at least once, so empty input still gets its final block. 70000 bytes become
    // blocks of 65535 and 4465, the second marked final.
    do {
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        const auto len = static_cast<uint16_t>(length);
        const auto nlen = static_cast<uint16_t>(~len);
        // Deflate stores the length and its complement low byte first, unlike the big-endian
        // numbers around them.
        out += { static_cast<char>(len), static_cast<char>(len >> 8), static_cast<char>(nlen),
            static_cast<char>(nlen >> 8) };
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    BigEndian(out, Adler32(raw));
    return out;
}

}

std::string StoredPng(int width, int height, const std::function<uint32_t(int x, int y)>& pixel)
{
    std::string header;
    BigEndian(header, static_cast<uint32_t>(width));
    BigEndian(header, static_cast<uint32_t>(height));
    header += { 8, 6, 0, 0, 0 }; // 8 bits a channel, RGBA, deflate, adaptive filters, not interlaced

    std::string raw;
    // One filter byte and four bytes a pixel in each row: 32 x 32 takes 32 * 129 = 4128 bytes.
    raw.reserve(static_cast<size_t>(height) * (1 + 4 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw += '\0'; // no filter
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y);
            raw += { static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p),
                static_cast<char>(p >> 24) };
        }
    }

    std::string png = "\x89PNG\r\n\x1a\n";
    // The format requires IHDR first and IEND last.
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", StoredZlib(raw));
    Chunk(png, "IEND", "");
    return png;
}
