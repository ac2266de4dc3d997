#pragma once

// Colours as people paste them. Standard library only, like the grid model.

#include <vorn/toolkit/base/Export.h>

#include <cstdint>
#include <optional>
#include <string_view>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The colour (0x00BBGGRR) a text names in one of the forms people copy colours in, or nothing.
///
/// Accepted, hex digits in either case:
/// - `#RGB` (each digit doubled: #F80 is #FF8800) and `#RRGGBB`;
/// - `RRGGBB`, exactly six hex digits with nothing before them;
/// - `0xRRGGBB` or `0XRRGGBB`, exactly six digits;
/// - `$BBGGRR`, one to six digits, blue first, as the demo's colour fields take them ($ff is red);
/// - `rgb(r, g, b)`, `rgb` in any case, three decimal numbers 0 to 255 of one to three digits, with
///   spaces or tabs allowed around each number.
///
/// Spaces, tabs and line ends before and after the whole text are ignored (a copied line often ends in
/// one); nothing else is. Refused: any other digit count (#RGBA, #RRGGBBAA, "FFF"), signs, percentages,
/// a value above 255, colour names, anything left over.
std::optional<int32_t> ParseColorText(std::string_view text);

} // namespace vorn
VORN_EXPORTS_END
