/*
 * Converts 0x00RRGGBB pixels to the pixel layout of an X visual, described by its masks, depth in
 * bits and byte order. Prepare derives the shifts of each channel and the swap flag from those
 * fields; it has to run before FromRgb or ConvertRow, and again if the fields change. ConvertRow
 * takes the fastest of three paths that fits the format, all meant to give the same pixels. Direct
 * and BytesPerLine read the plain fields and need no preparation.
 */
#include <vorn/toolkit/backend/x11/X11PixelFormat.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace vorn {

namespace {

template <class T> void Store(unsigned char* to, T value, bool swap)
{
    if (swap) {
        if constexpr (sizeof value == 2)
            value = static_cast<T>(__builtin_bswap16(value));
        else
            value = static_cast<T>(__builtin_bswap32(value));
    }
    // Copied as bytes, so the target needs no alignment.
    std::memcpy(to, &value, sizeof value);
}

}

void TPixelFormat::Prepare()
{
    const unsigned long masks[3] = { RedMask, GreenMask, BlueMask };
    for (int i = 0; i < 3; ++i) {
        TChannel& c = m_channels[i];
        const int bits = std::popcount(masks[i]);
        c = {};
        c.Mask = static_cast<uint32_t>(masks[i]);
        // An empty mask would count as 64 trailing zeros where long has 64 bits, too far to shift
        // a 32-bit value, so it gets 0.
        c.Up = masks[i] ? std::countr_zero(masks[i]) : 0;
        if (bits <= 8) {
            // A 5-bit channel drops the low 3 bits of the 8-bit value. An empty mask gives 8,
            // which leaves nothing of it.
            c.Down = 8 - bits;
        } else {
            // A 10-bit channel gets Widen 2 and Fill 6: 255 becomes 1020 | 3 = 1023, so full
            // intensity stays full instead of ending just short of it.
            c.Widen = bits - 8;
            c.Fill = std::max(0, 16 - bits);
        }
    }
    m_swap = Msb != (std::endian::native == std::endian::big);
}

bool TPixelFormat::Direct() const
{
    // When this holds, a 0x00RRGGBB word already is the screen's pixel, byte order included, and
    // needs no conversion.
    return BitsPerPixel == 32 && RedMask == 0xFF0000 && GreenMask == 0xFF00 && BlueMask == 0xFF
        && Msb == (std::endian::native == std::endian::big);
}

uint32_t TPixelFormat::FromRgb(uint32_t rgb) const
{
    uint32_t pixel = 0;
    for (int i = 0; i < 3; ++i) {
        const TChannel& c = m_channels[i];
        // Takes red, green and blue in turn, from bits 16, 8 and 0. On a 5-6-5 screen 0xFF8040
        // gives 31, 32 and 8, which shifted into place make 0xFC08.
        const uint32_t v = (rgb >> (16 - 8 * i)) & 255;
        const uint32_t value = c.Widen ? (v << c.Widen) | (v >> c.Fill) : v >> c.Down;
        pixel |= (value << c.Up) & c.Mask;
    }
    return pixel;
}

namespace {

// Channels of at most 8 bits: each is the pixel shifted so that the channel's top bits land on
// its mask, then masked, with the same shifts for every pixel, so the loop vectorises.
template <class TOut, bool Swap>
void NarrowRow(const uint32_t* from, int count, unsigned char* to, const int (&right)[3],
    const int (&left)[3], const uint32_t (&mask)[3])
{
    // Locals: stores through the byte pointer could otherwise be taken to change the shifts.
    const int r0 = right[0], r1 = right[1], r2 = right[2], l0 = left[0], l1 = left[1], l2 = left[2];
    const uint32_t m0 = mask[0], m1 = mask[1], m2 = mask[2];
    const auto n = static_cast<size_t>(count);
    for (size_t x = 0; x < n; ++x) {
        const uint32_t p = from[x];
        auto v = static_cast<TOut>(
            (((p >> r0) << l0) & m0) | (((p >> r1) << l1) & m1) | (((p >> r2) << l2) & m2));
        // Decided at compile time, so the loop carries no test per pixel.
        if constexpr (Swap) {
            if constexpr (sizeof(TOut) == 2)
                v = static_cast<TOut>(__builtin_bswap16(v));
            else
                v = static_cast<TOut>(__builtin_bswap32(v));
        }
        std::memcpy(to + sizeof(TOut) * x, &v, sizeof v);
    }
}

// The usual 16-bit screens, 5-6-5 and 5-5-5 in this machine's byte order, with shifts the
// compiler knows, four pixels at a time in vector registers.
template <int R, int G, int B, uint32_t RMask, uint32_t GMask, uint32_t BMask>
void SixteenBitRow(const uint32_t* from, int count, unsigned char* to)
{
    using TFour = uint32_t __attribute__((vector_size(16)));
    using TFourShort = uint16_t __attribute__((vector_size(8)));
    const auto n = static_cast<size_t>(count);
    size_t x = 0;
    for (; x + 4 <= n; x += 4) {
        TFour p;
        std::memcpy(&p, from + x, sizeof p);
        const TFour v = ((p >> R) & RMask) | ((p >> G) & GMask) | ((p >> B) & BMask);
        // Keeps the low 16 bits of each lane; the masks have already cleared the rest.
        const TFourShort out = __builtin_convertvector(v, TFourShort);
        std::memcpy(to + 2 * x, &out, sizeof out);
    }
    // The last pixels, three at most: a row of 7 takes one round of four above and three here.
    for (; x < n; ++x) {
        const uint32_t p = from[x];
        const auto v = static_cast<uint16_t>(((p >> R) & RMask) | ((p >> G) & GMask) | ((p >> B) & BMask));
        std::memcpy(to + 2 * x, &v, sizeof v);
    }
}

}

void TPixelFormat::ConvertRow(const uint32_t* from, int count, unsigned char* to) const
{
    // The vector path writes in native byte order, so a swapped screen takes the general loops
    // below.
    if (BitsPerPixel == 16 && !m_swap && BlueMask == 0x1F) {
        if (RedMask == 0xF800 && GreenMask == 0x07E0)
            return SixteenBitRow<8, 5, 3, 0xF800, 0x07E0, 0x1F>(from, count, to);
        if (RedMask == 0x7C00 && GreenMask == 0x03E0)
            return SixteenBitRow<9, 6, 3, 0x7C00, 0x03E0, 0x1F>(from, count, to);
    }
    // One channel of more than 8 bits sends the whole row to the pixel-by-pixel loop at the end,
    // since widening needs two shifts joined together.
    const bool narrow = m_channels[0].Widen == 0 && m_channels[1].Widen == 0 && m_channels[2].Widen == 0;
    if (narrow) {
        int right[3], left[3];
        uint32_t mask[3];
        for (int i = 0; i < 3; ++i) {
            // Where the channel's kept top bits start in 0x00RRGGBB, and where they go.
            const int shift = 16 - 8 * i + m_channels[i].Down - m_channels[i].Up;
            // For 5-6-5 the shifts are 16+3-11 = 8, 8+2-5 = 5 and 0+3-0 = 3, all to the right.
            // With 8-bit blue at bit 16 the shift is -16, so blue moves left by 16. At least one
            // of the two is zero, and neither is negative, which a shift count must not be.
            right[i] = std::max(shift, 0);
            left[i] = std::max(-shift, 0);
            mask[i] = m_channels[i].Mask;
        }
        // Any depth other than 16 is written as four bytes a pixel.
        if (BitsPerPixel == 16)
            (m_swap ? NarrowRow<uint16_t, true> : NarrowRow<uint16_t, false>)(from, count, to, right, left,
                mask);
        else
            (m_swap ? NarrowRow<uint32_t, true> : NarrowRow<uint32_t, false>)(from, count, to, right, left,
                mask);
        return;
    }
    for (int x = 0; x < count; ++x) {
        const uint32_t v = FromRgb(from[x]);
        if (BitsPerPixel == 16)
            Store(to + 2 * x, static_cast<uint16_t>(v), m_swap);
        else
            Store(to + 4 * x, v, m_swap);
    }
}

long TPixelFormat::BytesPerLine(int width) const
{
    const long bits = static_cast<long>(width) * BitsPerPixel;
    // Falls back to 32 bits when no padding is given, which also avoids a division by zero. Three
    // 16-bit pixels are 48 bits, rounded up to 64, so 8 bytes.
    const long pad = ScanlinePad > 0 ? ScanlinePad : 32;
    return (bits + pad - 1) / pad * pad / 8;
}

} // namespace vorn
