// A host's view of a TColor: 0x00RRGGBB and "#RRGGBB", system colours resolved.
#include <vorn/toolkit/graphics/Color.h>

#include <gtest/gtest.h>

using namespace vorn;

namespace {

struct TColorTextCase {
    TColor Color;
    uint32_t RRGGBB;
    const char* Hex;
};

constexpr TColorTextCase kColorTextCases[] = {
    { clRed, 0xFF0000, "#FF0000" }, // 0x00BBGGRR turns round
    { RGB(0x12, 0x34, 0x5A), 0x12345A, "#12345A" }, // every digit in its place, upper case
    { clBlack, 0x000000, "#000000" }, // leading zeros kept
    { clWhite, 0xFFFFFF, "#FFFFFF" },
    { 0x7F0000FF, 0xFF0000, "#FF0000" }, // a stray top byte without the system bit is dropped
    { clBtnFace, 0xC0C0C0, "#C0C0C0" }, // system colours resolved
    { clInfoBk, 0xFFFFE1, "#FFFFE1" }, // ...and turned round too
    { SystemColor(200), 0x000000, "#000000" }, // an unknown system colour is black, as ColorToRGB
};

TEST(ColorText, RRGGBBAndHexOfEachColour)
{
    for (const auto& c : kColorTextCases) {
        SCOPED_TRACE(c.Hex);
        EXPECT_EQ(ColorToRRGGBB(c.Color), c.RRGGBB);
        EXPECT_EQ(ColorToHex(c.Color), c.Hex);
    }
}

} // namespace
