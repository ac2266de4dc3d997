#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/core/WinControl.h>
#include <vorn/toolkit/graphics/Canvas.h>

VORN_EXPORTS_BEGIN
namespace vorn {

// What the standard controls paint their background with.

/// The colour a control shows round its own drawing: its parent's.
inline TColor BackgroundOf(const TControl& control)
{
    return control.Parent() ? control.Parent()->Color() : control.Color();
}

inline void Fill(TCanvas& canvas, const TRect& r, TColor color)
{
    canvas.Brush().SetColor(color);
    canvas.FillRect(r);
}

} // namespace vorn
VORN_EXPORTS_END
