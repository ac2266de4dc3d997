#pragma once

#include <string>
#include <string_view>

/// Decodes UTF-8; malformed bytes become U+FFFD, never an exception.
std::u32string FromUtf8(std::string_view text);
/// Encodes code points as UTF-8; invalid code points become U+FFFD.
std::string ToUtf8(std::u32string_view text);
