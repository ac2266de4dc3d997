/*
 * Plain value types that hold drawing state: a pen and a brush, which inherit a colour and its
 * ready-converted framebuffer pixel from TColorSlot, and a font, which keeps the colour alone.
 * Setters store the value and notify nobody. Code that keeps something derived from a font can
 * compare fonts with == to see whether it is still valid.
 */
#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/graphics/Color.h>

#include <cstdint>
#include <string>

VORN_EXPORTS_BEGIN
namespace vorn {

enum class TPenMode : uint8_t { pmCopy };
enum class TPenStyle : uint8_t { psSolid };
enum class TBrushStyle : uint8_t { bsSolid, bsClear };

class TPen : public TColorSlot {
public:
    TPen()
        : TColorSlot(clBlack)
    { }
    int Width() const { return m_width; }
    // Widths below 1 become 1, so 0 and -3 both give 1.
    void SetWidth(int width) { m_width = width < 1 ? 1 : width; }
    TPenStyle Style() const { return TPenStyle::psSolid; }
    TPenMode Mode() const { return TPenMode::pmCopy; }

private:
    int m_width = 1;
};

class TBrush : public TColorSlot {
public:
    TBrush()
        : TColorSlot(clWhite)
    { }
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle style) { m_style = style; }

private:
    TBrushStyle m_style = TBrushStyle::bsSolid;
};

// Single bits, combined into the byte TFont keeps: bold and underlined is 1 | 4 = 5.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

/// A font by family name and height; a negative height is the character height in pixels.
class TFont {
public:
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int Height() const { return m_height; }
    void SetHeight(int height) { m_height = height; }
    uint8_t Style() const { return m_style; }
    void SetStyle(uint8_t style) { m_style = style; }
    bool Bold() const { return (m_style & fsBold) != 0; }
    TColor Color() const { return m_color; }
    void SetColor(TColor color) { m_color = color; }
    // Colours compare unresolved: clBlack and clWindowText differ here although both resolve to
    // black.
    friend bool operator==(const TFont&, const TFont&) = default;

private:
    std::string m_name = "MS Sans Serif";
    int m_height = -11;
    uint8_t m_style = 0;
    TColor m_color = clWindowText;
};

} // namespace vorn
VORN_EXPORTS_END
