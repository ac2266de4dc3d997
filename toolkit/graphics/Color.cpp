#include <vorn/toolkit/graphics/Color.h>

#include <array>
#include <cstdio>

namespace vorn {

namespace {

// The classic desktop scheme, indexed by system colour number (0x00BBGGRR).
constexpr std::array<TColor, 31> kSystemColors = {
    0xC0C0C0, // scroll bar
    0x808000, // desktop
    0x800000, // active caption
    0x808080, // inactive caption
    0xC0C0C0, // menu
    0xFFFFFF, // window
    0x000000, // window frame
    0x000000, // menu text
    0x000000, // window text
    0xFFFFFF, // caption text
    0xC0C0C0, // active border
    0xC0C0C0, // inactive border
    0x808080, // application workspace
    0x800000, // highlight
    0xFFFFFF, // highlight text
    0xC0C0C0, // button face
    0x808080, // button shadow
    0x808080, // grey text
    0x000000, // button text
    0xC0C0C0, // inactive caption text
    0xFFFFFF, // button highlight
    0x000000, // 3-D dark shadow
    0xC0C0C0, // 3-D light
    0x000000, // tooltip text
    0xE1FFFF, // tooltip background
    0x000000, // (unused)
    0x800000, // hot-track
    0xD08A3A, // active caption gradient
    0xC0C0C0, // inactive caption gradient
    0x800000, // menu highlight
    0xC0C0C0, // menu bar
};

} // namespace

TColor ColorToRGB(TColor color)
{
    if (color >= 0)
        return color & 0xFFFFFF;
    const auto index = static_cast<uint8_t>(color & 0xFF);
    return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
}

uint32_t ColorToRRGGBB(TColor color)
{
    const auto rgb = static_cast<uint32_t>(ColorToRGB(color));
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

std::string ColorToHex(TColor color)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(ColorToRRGGBB(color)));
    return text;
}

uint32_t PixelOf(TColor color)
{
    return ColorToRRGGBB(color); // the framebuffer's order is the same
}

} // namespace vorn
