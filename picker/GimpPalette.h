#pragma once

// Palette files of the common .gpl text form:
//
//     GIMP Palette
//     Name: Warm
//     Columns: 8
//     # a comment
//     255 128   0	Orange
//
// Standard library only, like the grid model.

#include <vorn/toolkit/base/Export.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The largest palette file read, and the most lines and colours in it: a file past any of them is
/// refused before it is read further.
inline constexpr size_t kMaxGimpPaletteBytes = size_t { 1 } << 20;
inline constexpr int kMaxGimpPaletteLines = 20000;
inline constexpr int kMaxGimpPaletteColors = 4096;

struct TPaletteColor {
    int32_t Color = 0; ///< 0x00BBGGRR
    std::string Name; ///< may be empty
    friend bool operator==(const TPaletteColor&, const TPaletteColor&) = default;
};

struct TGimpPalette {
    std::string Name;
    int Columns = 0; ///< the file's suggested row length, 0 to 256; 0 when it gives none
    std::vector<TPaletteColor> Colors;
    friend bool operator==(const TGimpPalette&, const TGimpPalette&) = default;
};

/// A palette, or why a file is none: the line (from 1; 0 for the file as a whole) and the reason.
struct TGimpPaletteRead {
    TGimpPalette Palette; ///< empty unless Ok
    int Line = 0;
    std::string Error; ///< empty when the file was read whole
    bool Ok() const { return Error.empty(); }
};

/// Reads the text of a .gpl file. The first line is "GIMP Palette"; then "Name:" and "Columns:" lines may
/// come before the first colour; lines starting with '#' and blank lines are skipped; every other line is
/// a colour: red, green and blue as decimal numbers 0 to 255 separated by spaces or tabs, then optionally
/// blanks and a name (the rest of the line). Line ends may be LF or CRLF. Refused with the first fault
/// and its line, and nothing kept: another first line, a line that is no colour, a number above 255, a
/// control character or NUL (a binary file), a size, line or colour count past
/// the limits above.
TGimpPaletteRead ReadGimpPalette(std::string_view text);

/// Reads a .gpl file as ReadGimpPalette reads its text; a file that cannot be opened is refused with line
/// 0, and one larger than kMaxGimpPaletteBytes without reading past that size.
TGimpPaletteRead ReadGimpPaletteFile(const std::string& path);

/// The text of a .gpl file that ReadGimpPalette reads back as `palette`, with LF line ends. Control
/// characters in names become spaces, a name's blanks at either end are dropped, Columns outside 0..256
/// is clamped and 0 left out; at most kMaxGimpPaletteColors colours.
std::string WriteGimpPalette(const TGimpPalette& palette);

} // namespace vorn
VORN_EXPORTS_END
