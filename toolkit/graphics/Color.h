#pragma once

#include <vorn/toolkit/base/Export.h>

#include <cstdint>
#include <string>
#include <string_view>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A colour 0x00BBGGRR; a value with its top bit set names the system colour whose index is its low byte.
using TColor = int32_t;

// <windows.h> has RGB as a macro of the same meaning: set aside while ours is declared.
#pragma push_macro("RGB")
#undef RGB
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}
#pragma pop_macro("RGB")

constexpr TColor SystemColor(uint8_t index)
{
    return static_cast<TColor>(0x80000000u | index);
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

/// The plain 0x00BBGGRR value of a colour, system colours resolved through the classic desktop scheme.
TColor ColorToRGB(TColor color);

/// A colour as 0x00RRGGBB, the order most other libraries and web colours use; system colours
/// resolved as ColorToRGB does, the top byte always zero.
uint32_t ColorToRRGGBB(TColor color);

/// A colour as "#RRGGBB" text with upper-case digits, resolved as ColorToRRGGBB does.
std::string ColorToHex(TColor color);

/// The framebuffer pixel (0x00RRGGBB) for a colour; the one place where the channel order changes.
uint32_t PixelOf(TColor color);

/// The colour (0x00BBGGRR) of a framebuffer pixel.
constexpr TColor ColorOfPixel(uint32_t pixel)
{
    return static_cast<TColor>(((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16));
}

/// A colour and the framebuffer pixel it stands for, converted once when the colour is set.
class TColorSlot {
public:
    explicit TColorSlot(TColor color)
        : m_color(color)
        , m_pixel(PixelOf(color))
    { }
    TColor Color() const { return m_color; }
    void SetColor(TColor color)
    {
        m_color = color;
        m_pixel = PixelOf(color);
    }
    uint32_t Pixel() const { return m_pixel; }

private:
    TColor m_color;
    uint32_t m_pixel;
};

} // namespace vorn
VORN_EXPORTS_END
