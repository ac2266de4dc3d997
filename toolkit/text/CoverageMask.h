#pragma once

#include <vorn/toolkit/base/Export.h>

#include <cstdint>

VORN_EXPORTS_BEGIN
namespace vorn {

/// How much of each pixel of a small box is inked, 0 (none) to 255 (all), row after row: what
/// the text code hands the canvas for each glyph. The canvas clips and blends it.
struct TCoverageMask {
    int64_t Left = 0; ///< the box's top-left in canvas coordinates
    int64_t Top = 0;
    int Width = 0;
    int Height = 0;
    const uint8_t* Alpha = nullptr; ///< Width * Height values
};

} // namespace vorn
VORN_EXPORTS_END
