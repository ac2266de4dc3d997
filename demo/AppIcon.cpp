/*
 * Builds the program's icon from a picture kept as text: AppIconPixels walks the 32 strings of
 * kRows from top to bottom and ColourOf turns each letter into a colour. To change the picture,
 * change letters only, since the loop reads exactly 32 from every row and a shorter row would be
 * read past its end.
 */
#include "demo/AppIcon.h"

#include <array>
#include <cstring>

namespace {

// A bevelled picker of eight colours above a framed swatch, one letter a pixel.
// clang-format off
constexpr std::array<const char*, kAppIconSize> kRows { {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwgk",
    "wwssssssssssssssssssssssssssssgk",
    "wwssssssssssssssssssssssssssssgk",
    "wwssssssssssssssssssssssssssssgk",
    "wwssssssssssssssssssssssssssssgk",
    "wwssssssssssssssssssssssssssssgk",
    "wwsskkkkkkkkkkkkkkkkkkkkkkkkksgk",
    "wwsskkkkkkkrrrrrklllllkyyyyyksgk",
    "wwsskkkkkkkrrrrrklllllkyyyyyksgk",
    "wwsskkkkkkkrrrrrklllllkyyyyyksgk",
    "wwsskkkkkkkrrrrrklllllkyyyyyksgk",
    "wwsskkkkkkkrrrrrklllllkyyyyyksgk",
    "wwsskkkkkkkkkkkkkkkkkkkkkkkkksgk",
    "wwsskbbbbbkfffffkaaaaakwwwwwksgk",
    "wwsskbbbbbkfffffkaaaaakwwwwwksgk",
    "wwsskbbbbbkfffffkaaaaakwwwwwksgk",
    "wwsskbbbbbkfffffkaaaaakwwwwwksgk",
    "wwsskbbbbbkfffffkaaaaakwwwwwksgk",
    "wwsskkkkkkkkkkkkkkkkkkkkkkkkksgk",
    "wwssssssssssssssssssssssssssssgk",
    "wwssssssssssssssssssssssssssssgk",
    "wwsssssssssskkkkkkkkkkkkkkkkssgk",
    "wwsssssssssskrrrrrrrrrrrrrrkssgk",
    "wwsssssssssskrrrrrrrrrrrrrrkssgk",
    "wwsssssssssskrrrrrrrrrrrrrrkssgk",
    "wwsssssssssskrrrrrrrrrrrrrrkssgk",
    "wwsssssssssskkkkkkkkkkkkkkkkssgk",
    "wwssssssssssssssssssssssssssssgk",
    "wwssssssssssssssssssssssssssssgk",
    "wggggggggggggggggggggggggggggggk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",} };
// clang-format on

// The classic 16 colours by letter, 0x00RRGGBB.
uint32_t ColourOf(char c)
{
    // White has no case of its own: 'w' takes the default, and so does a letter missing from the
    // list, so a mistyped one shows as a white pixel.
    switch (c) {
    case 'k':
        return 0x000000;
    case 'm':
        return 0x800000;
    case 'n':
        return 0x008000;
    case 'o':
        return 0x808000;
    case 'v':
        return 0x000080;
    case 'p':
        return 0x800080;
    case 't':
        return 0x008080;
    case 's':
        return 0xC0C0C0;
    case 'g':
        return 0x808080;
    case 'r':
        return 0xFF0000;
    case 'l':
        return 0x00FF00;
    case 'y':
        return 0xFFFF00;
    case 'b':
        return 0x0000FF;
    case 'f':
        return 0xFF00FF;
    case 'a':
        return 0x00FFFF;
    default:
        return 0xFFFFFF;
    }
}

} // namespace

std::vector<uint32_t> AppIconPixels()
{
    std::vector<uint32_t> pixels;
    pixels.reserve(kAppIconSize * kAppIconSize);
    // Pixel x of row y becomes element y * 32 + x. The first red one, at row 8 and column 11, is
    // element 267, and its 0xFF0000 becomes 0xFFFF0000. ColourOf leaves the top byte zero, which
    // as alpha would mean fully transparent.
    for (const char* row : kRows)
        for (int x = 0; x < kAppIconSize; ++x)
            pixels.push_back(0xFF000000u | ColourOf(row[x]));
    return pixels;
}
