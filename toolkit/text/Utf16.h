#pragma once

#include <vorn/toolkit/base/Export.h>

#include <string>
#include <string_view>
#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

/// UTF-8 to UTF-16, as Windows takes text; ill-formed input becomes U+FFFD as in FromUtf8.
std::u16string ToUtf16(std::string_view text);
/// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD, so the result is always well-formed.
std::string FromUtf16(std::u16string_view text);

} // namespace vorn
VORN_EXPORTS_END
