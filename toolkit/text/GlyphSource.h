#pragma once

#include <vorn/toolkit/base/Export.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// One rendered glyph: its coverage box relative to the pen on the baseline, and the advance.
struct TGlyph {
    int Left = 0, Top = 0; // the box's top-left: right of the pen and above the baseline
    int Width = 0, Height = 0;
    int Advance = 0;
    std::vector<uint8_t> Coverage; // Width * Height, 0 (none) to 255 (full ink)
};

/// The size a font's height asks for: the em size in pixels, or the cell height (ascent +
/// descent) when Cell is set.
struct TSizeRequest {
    int Pixels = 0;
    bool Cell = false;
};

/// The platform's rasteriser for one face at one size: FreeType with fontconfig on Linux
/// (FreeTypeSource.cpp), GDI on Windows (GdiSource.cpp). The font face keeps what it renders.
class TGlyphSource {
public:
    virtual ~TGlyphSource() = default;

    virtual int Ascent() const = 0; ///< pixels from the top of the line box to the baseline
    virtual int Descent() const = 0; ///< pixels from the baseline to the bottom of the line box
    /// What the face resolved to (a font file, or the platform's face name); never empty.
    virtual const std::string& Name() const = 0;
    /// The glyph of a Unicode scalar value; a code point the face lacks gets its missing glyph,
    /// and one that cannot be rendered an empty box that still advances.
    virtual TGlyph Render(char32_t ch) = 0;
};

/// The platform's face for a family name at a size; nullptr, said once on stderr, when there is
/// none (its text is then measured but not drawn).
std::unique_ptr<TGlyphSource> OpenGlyphSource(const std::string& family, TSizeRequest size, bool bold);
/// Starts what makes the first OpenGlyphSource slow, where that can run beside the window's start.
void PrepareGlyphSources();
/// Says `what` on stderr, for the first face of the process that cannot be had: without it every
/// caption would just be missing, with nothing to tell why.
void ReportMissingFont(const std::string& what);
/// Half the em: the advance of a glyph that takes room but has none of its own.
inline int FallbackAdvance(int em)
{
    return em / 2 > 1 ? em / 2 : 1;
}

} // namespace vorn
VORN_EXPORTS_END
