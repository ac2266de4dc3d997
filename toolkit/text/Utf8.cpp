#include <vorn/toolkit/text/Utf8.h>

#include <cstdint>
#include <cstring>

namespace vorn {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// Each maximal ill-formed prefix becomes one U+FFFD and decoding resumes at the byte that broke
// it, so a stray byte never swallows the valid character after it. The ranges for the second
// byte rule out overlong forms (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
template <class TPut> void Decode(std::string_view text, TPut&& put)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<uint8_t>(text[i++]);
        if (lead < 0x80) {
            put(char32_t { lead });
            continue;
        }
        int trailing = 0;
        char32_t ch = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailing = 1;
            ch = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailing = 2;
            ch = lead & 0x0Fu;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailing = 3;
            ch = lead & 0x07u;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            put(kReplacement); // a continuation byte, C0, C1 or F5..FF
            continue;
        }
        for (; trailing > 0 && i < n; --trailing, ++i) {
            const auto byte = static_cast<uint8_t>(text[i]);
            if (byte < low || byte > high)
                break;
            ch = (ch << 6) | (byte & 0x3Fu);
            low = 0x80;
            high = 0xBF;
        }
        put(trailing == 0 ? ch : kReplacement);
    }
}

} // namespace

std::u32string FromUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    Decode(text, [&out](char32_t ch) { out += ch; });
    return out;
}

size_t Utf8Length(std::string_view text)
{
    // ASCII goes eight bytes at a time. A run of other bytes ends at the next ASCII byte, which
    // breaks any sequence, so the run decodes alone as it does within the text.
    size_t count = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        uint64_t word = 0;
        if (i + 8 <= n && (std::memcpy(&word, text.data() + i, 8), (word & 0x8080808080808080u) == 0)) {
            i += 8;
            count += 8;
        } else if (static_cast<uint8_t>(text[i]) < 0x80) {
            ++i;
            ++count;
        } else {
            size_t end = i + 1;
            while (end < n && static_cast<uint8_t>(text[end]) >= 0x80)
                ++end;
            Decode(text.substr(i, end - i), [&count](char32_t) { ++count; });
            i = end;
        }
    }
    return count;
}

std::string ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto put = [&out](char32_t bits) { out += static_cast<char>(static_cast<uint8_t>(bits)); };
    for (char32_t ch : text) {
        if (!IsScalarValue(ch))
            ch = kReplacement;
        if (ch < 0x80) {
            put(ch);
        } else if (ch < 0x800) {
            put(0xC0 | (ch >> 6));
            put(0x80 | (ch & 0x3F));
        } else if (ch < 0x10000) {
            put(0xE0 | (ch >> 12));
            put(0x80 | ((ch >> 6) & 0x3F));
            put(0x80 | (ch & 0x3F));
        } else {
            put(0xF0 | (ch >> 18));
            put(0x80 | ((ch >> 12) & 0x3F));
            put(0x80 | ((ch >> 6) & 0x3F));
            put(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

} // namespace vorn
