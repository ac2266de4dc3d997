#pragma once

#include <vorn/toolkit/base/Export.h>

#include <optional>
#include <string_view>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The scales a window may have: below 1 a layout would lose its one-pixel lines, and past 8 a
/// window of the layout's size could not be allocated.
inline constexpr double kMinScale = 1.0;
inline constexpr double kMaxScale = 8.0;

/// A scale kept within [kMinScale, kMaxScale]; anything that is not a number is 1.
double ClampScale(double scale);
/// The scale of a screen of `dpi` dots per inch: 96 is 1, 144 is 1.5, 192 is 2.
double ScaleOfDpi(double dpi);
/// A scale written as a decimal number ("2", "1.5"); none for anything else.
std::optional<double> ParseScale(std::string_view text);
/// The scale VORN_SCALE sets for every window, overriding the window system's; none when it is
/// unset or not a number.
std::optional<double> ScaleOverride();

} // namespace vorn
VORN_EXPORTS_END
