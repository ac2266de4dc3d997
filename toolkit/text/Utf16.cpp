/*
 * Converts between UTF-8 and UTF-16 through UTF-32 code points: the Utf8.h functions handle the
 * bytes, and the code here splits and joins surrogate pairs.
 */
#include <vorn/toolkit/text/Utf16.h>

#include <vorn/toolkit/text/Utf8.h>

namespace vorn {

std::u16string ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char32_t ch : FromUtf8(text)) {
        if (ch < 0x10000) {
            out.push_back(static_cast<char16_t>(ch));
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten,
            // 0x200, give 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view text)
{
    std::u32string points;
    points.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        // A high surrogate at the end, or before anything but a low one, fails here and is
        // replaced alone; the unit after it is then decoded in its own right.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            points.push_back(
                0x10000 + ((char32_t { unit } - 0xD800) << 10) + (char32_t { text[i + 1] } - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            points.push_back(U'\uFFFD');
        } else {
            points.push_back(unit);
        }
    }
    return ToUtf8(points);
}

} // namespace vorn
