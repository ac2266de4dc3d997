#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/graphics/Canvas.h>

#include <optional>
#include <string_view>

VORN_EXPORTS_BEGIN
namespace vorn {

// The 3-D frames and marks the standard controls share, all drawn from the system colours.

/// The rectangle moved `d` pixels inwards on every side (outwards for a negative d).
constexpr TRect Inset(const TRect& r, int d)
{
    return { r.Left + d, r.Top + d, r.Right - d, r.Bottom - d };
}

/// A 1-pixel frame on the outermost pixels of r: `topLeft` on the top row and the left column,
/// `bottomRight` on the bottom row and the right column, which own the two far corners.
void Frame3D(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight);
/// The 2-pixel edge of a raised button: highlight and 3-D light above and left, dark shadow and
/// shadow below and right.
void DrawRaisedEdge(TCanvas& canvas, const TRect& r);
/// The 2-pixel edge of a sunken field (an edit, a check box, a button that is down).
void DrawSunkenEdge(TCanvas& canvas, const TRect& r);
/// A push button held down: a dark frame round a shadow frame, 2 pixels in all.
void DrawPushedEdge(TCanvas& canvas, const TRect& r);
/// The keyboard focus mark: every other pixel of the outermost pixels of r, in the window text colour.
void DrawFocusRect(TCanvas& canvas, const TRect& r);
/// The outermost pixels of r by their parity: (x + y) even in `even`, odd in `odd`, or left as
/// they are without one. A focus mark in two colours shows on any background.
void DrawDottedFrame(TCanvas& canvas, const TRect& r, TColor even, std::optional<TColor> odd);
/// A checkerboard of button highlight and face over r: the face of a speed button that stays down.
void DrawDitheredFace(TCanvas& canvas, const TRect& r);
/// Text in the canvas font with its line box's top-left at (x, y). Disabled text is grey with a
/// highlight below and to the right, as if engraved.
void DrawCaption(TCanvas& canvas, int x, int y, std::string_view utf8, bool enabled);
/// Where a caption of the canvas font sits when centred in r: its line box's top-left.
TPoint CentredCaption(TCanvas& canvas, const TRect& r, std::string_view utf8);

} // namespace vorn
VORN_EXPORTS_END
