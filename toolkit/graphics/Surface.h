#pragma once

#include <vorn/toolkit/base/Export.h>

#include <cstdint>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A 32-bit framebuffer in the screen's channel order, 0x00RRGGBB. It does not own its pixels.
/// Width, Height and Stride count device pixels; Scale is how many of them one logical pixel spans
/// for whoever draws on it (a canvas maps by TDeviceScale's rule).
struct TSurface {
    int Width = 0;
    int Height = 0;
    int Stride = 0; // pixels per row
    uint32_t* Pixels = nullptr;
    double Scale = 1.0;

    uint32_t* Row(int y) const { return Pixels + static_cast<long>(y) * Stride; }
    uint32_t At(int x, int y) const { return Row(y)[x]; }
};

} // namespace vorn
VORN_EXPORTS_END
