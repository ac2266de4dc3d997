#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/base/Input.h>
#include <vorn/toolkit/graphics/Canvas.h>
#include <vorn/toolkit/graphics/Geometry.h>
#include <vorn/toolkit/window/ScrollBars.h>

#include <optional>

VORN_EXPORTS_BEGIN
namespace vorn {

class TForm;

/// The scroll state of a form whose controls reach past its client area: the offset, the bars'
/// layout, and a thumb being dragged with the left button.
class TScroller {
public:
    explicit TScroller(TForm& form)
        : m_form(form)
    { }

    TPoint Pos() const { return m_pos; }
    /// Moves the view, kept inside the extent; a change repaints the whole window.
    void SetPos(TPoint pos);
    const ScrollBars::TLayout& Layout() const { return m_bars; }
    /// Lays the bars out for the current extent and client size; a change repaints what moved.
    void Refresh();

    /// A left press on a bar: scrolls, or starts dragging the thumb. False off the bars.
    bool Press(TPoint p);
    bool Dragging() const { return m_drag.has_value(); }
    /// The pointer moved while a thumb is dragged.
    void Drag(TPoint p);
    /// The left button went up, or the drag was cut short.
    void EndDrag() { m_drag.reset(); }
    /// The wheel turned `notches` (x sideways, y away from the user).
    void Wheel(TPoint notches, TShiftState shift);
    /// Scrolls as little as brings `rect` (window coordinates) into the view; its top-left wins
    /// when it is larger than the view.
    void ScrollIntoView(const TRect& rect);

    /// Draws the bars as far as they lie inside the canvas's clip.
    void Paint(TCanvas& canvas) const { ScrollBars::Paint(canvas, m_bars, m_pos); }

private:
    struct TDrag {
        ScrollBars::TAxis Axis;
        int Grab; // where along the thumb it was taken
    };
    void MoveTo(TPoint pos);

    TForm& m_form;
    TPoint m_pos;
    ScrollBars::TLayout m_bars;
    bool m_known = false;
    std::optional<TDrag> m_drag;
};

} // namespace vorn
VORN_EXPORTS_END
