#pragma once

#include "toolkit/base/Input.h"
#include "toolkit/graphics/Geometry.h"
#include "toolkit/graphics/Surface.h"

#include <memory>
#include <string>
#include <string_view>

/// One font face at one pixel size, found by family name and rasterised with anti-aliasing.
/// Faces are loaded once and kept for the life of the process; Get is cheap after the first call.
class TFontFace {
public:
    /// The face for a family name ("MS Sans Serif", "Courier New", ...), a height as TFont keeps it
    /// (negative: the character height in pixels; positive: the cell height) and a weight.
    static const TFontFace& Get(std::string_view family, int height, bool bold);
    /// Optional, at start-up: reads the font configuration on a worker thread while the window
    /// opens, so the first Get does not wait the whole time for it. Later calls do nothing.
    static void Prepare();

    int Ascent() const; ///< pixels from the top of the line box to the baseline
    int Descent() const; ///< pixels from the baseline to the bottom of the line box
    int LineHeight() const; ///< Ascent() + Descent()
    int Advance(char32_t ch) const; ///< pixels the pen moves past ch
    int TextWidth(std::u32string_view text) const; ///< the sum of the advances
    /// The caret position (0 to text.size()) nearest to x pixels from the start of the text.
    int IndexAt(std::u32string_view text, int x) const;
    /// The font file the family resolved to; empty for the stand-in face that draws nothing.
    const std::string& FileName() const;

    /// Draws text with the top-left of its line box at (x, y) in surface coordinates, blended
    /// in `pixel` (0x00RRGGBB), writing nothing outside `clip` (which lies inside the surface).
    void Draw(const TSurface& surface, const TRect& clip, int x, int y, std::u32string_view text,
        uint32_t pixel) const;

    ~TFontFace();
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    struct Impl;
    explicit TFontFace(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m_impl;
};
