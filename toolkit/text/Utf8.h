#pragma once

#include <vorn/toolkit/base/Export.h>

#include <cstddef>
#include <string>
#include <string_view>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Whether ch is a Unicode scalar value (no surrogate, at most U+10FFFF): the one rule for a
/// valid code point in the whole tree.
constexpr bool IsScalarValue(char32_t ch)
{
    return ch < 0xD800 || (ch > 0xDFFF && ch <= 0x10FFFF);
}

/// Decodes UTF-8; malformed bytes become U+FFFD, never an exception.
std::u32string FromUtf8(std::string_view text);
/// The number of code points FromUtf8 gives, without decoding into memory.
size_t Utf8Length(std::string_view text);
/// Encodes code points as UTF-8; invalid code points become U+FFFD.
std::string ToUtf8(std::u32string_view text);

} // namespace vorn
VORN_EXPORTS_END
