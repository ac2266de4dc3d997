#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/graphics/Canvas.h>
#include <vorn/toolkit/graphics/Geometry.h>

#include <cstdint>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The scroll bars of a form whose controls reach past its client area: where they go, how they
/// look, and which part of them a point is on. Positions are scroll offsets in pixels.
namespace ScrollBars {

constexpr int kSize = 16; ///< the width of a vertical bar, the height of a horizontal one
constexpr int kLine = 16; ///< pixels an arrow click scrolls

struct TLayout {
    bool Horizontal = false;
    bool Vertical = false;
    TRect View; ///< the part of the client area that shows controls
    TRect HorizontalBar; ///< empty when there is none
    TRect VerticalBar;
    TRect Corner; ///< the square where both bars meet
    TSize Extent; ///< how far the controls reach
    friend bool operator==(const TLayout&, const TLayout&) = default;

    /// The largest scroll offset on each axis.
    TPoint MaxPos() const
    {
        return { std::max(0, Extent.Width - View.Width()), std::max(0, Extent.Height - View.Height()) };
    }
};

/// Which bar.
enum class TAxis : uint8_t { Horizontal, Vertical };

enum class TPart { Nowhere, LineBack, LineForward, PageBack, PageForward, Thumb };

/// Bars appear only where the controls do not fit; one bar can make the other necessary.
TLayout Compute(TSize client, TSize extent);
/// The thumb of one bar at scroll offset `pos`; empty when the bar is too short for one.
TRect ThumbRect(const TLayout& layout, TAxis axis, int pos);
/// The part of a bar under a point of the client area.
TPart HitTest(const TLayout& layout, TAxis axis, int pos, TPoint p);
/// The scroll offset that puts the thumb's leading edge at `thumbStart` along its bar.
int PosForThumb(const TLayout& layout, TAxis axis, int thumbStart);
/// Draws both bars and the corner, as far as they lie inside the canvas's clip.
void Paint(TCanvas& canvas, const TLayout& layout, TPoint pos);

} // namespace ScrollBars

} // namespace vorn
VORN_EXPORTS_END
