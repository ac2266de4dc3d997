#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/text/CoverageMask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

VORN_EXPORTS_BEGIN
namespace vorn {

/// One font face at one pixel size, found by family name and rasterised with anti-aliasing.
/// Faces are loaded once and kept for the life of the process; Get is cheap after the first call.
class TFontFace {
public:
    /// The face for a family name ("MS Sans Serif", "Courier New", ...), a height as TFont keeps it
    /// (negative: the character height in pixels; positive: the cell height) and a weight.
    static const TFontFace& Get(std::string_view family, int height, bool bold);
    /// Optional, at start-up: reads the toolkit's cache of earlier font matches and, unless that
    /// knows some, starts reading the font configuration on a worker thread while the window
    /// opens, so the first Get does not wait the whole time for it. Later calls do nothing.
    static void Prepare();

    int Ascent() const; ///< pixels from the top of the line box to the baseline
    int Descent() const; ///< pixels from the baseline to the bottom of the line box
    int LineHeight() const; ///< Ascent() + Descent()
    int Advance(char32_t ch) const; ///< pixels the pen moves past ch
    int TextWidth(std::u32string_view text) const; ///< the sum of the advances
    /// The caret position (0 to text.size()) nearest to x pixels from the start of the text.
    int IndexAt(std::u32string_view text, int x) const;
    /// What the family resolved to (the font file; on Windows the face name GDI chose); empty for
    /// the stand-in face that draws nothing.
    const std::string& FileName() const;

    /// Hands `each` the coverage of every inked glyph of `text`, laid out with the top-left of its
    /// line box at (x, y); the canvas blends them, so this code never writes pixels itself.
    void ForEachGlyph(std::u32string_view text, int64_t x, int64_t y,
        const std::function<void(const TCoverageMask&)>& each) const;

    ~TFontFace();
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    struct Impl;
    explicit TFontFace(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace vorn
VORN_EXPORTS_END
