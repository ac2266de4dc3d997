/*
 * Keeps a form's scroll offset and bar layout in step with its size and controls, and turns
 * presses, drags, wheel turns and requests to show a rectangle into a new offset. Each of these
 * computes a target and hands it to SetPos, which refreshes the layout, clamps the target and
 * calls MoveTo only on a change. A press on a thumb stores a drag, which Drag follows until
 * EndDrag.
 */
#include <vorn/toolkit/window/Scroller.h>

#include <vorn/toolkit/window/Form.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vorn {

namespace {

// Narrows only after clamping, so callers can add and multiply in 64 bits without wrapping.
int Clamped(int64_t v, int lo, int hi)
{
    return static_cast<int>(std::clamp<int64_t>(v, lo, hi));
}

} // namespace

void TScroller::SetPos(TPoint pos)
{
    // This may itself pull m_pos back, so it has to come before the limits are read and the
    // offsets compared.
    Refresh();
    const TPoint max = m_bars.MaxPos();
    pos = { std::clamp(pos.X, 0, max.X), std::clamp(pos.Y, 0, max.Y) };
    if (pos != m_pos)
        MoveTo(pos);
}

void TScroller::MoveTo(TPoint pos)
{
    // Everything moves: the whole window is painted again.
    m_pos = pos;
    m_form.GeometryChanged();
    m_form.InvalidateWindowRect({ 0, 0, m_form.ClientWidth(), m_form.ClientHeight() });
}

void TScroller::Refresh()
{
    const ScrollBars::TLayout bars = ScrollBars::Compute({ m_form.ClientWidth(), m_form.ClientHeight() },
        m_form.AutoScroll() ? m_form.ControlExtent() : TSize {});
    if (m_known && bars == m_bars)
        return;
    // The view alone does not tell: a client going from 100 wide without a vertical bar to 116
    // with one keeps a view 100 wide.
    const bool viewChanged = !m_known || bars.View != m_bars.View || bars.Horizontal != m_bars.Horizontal
        || bars.Vertical != m_bars.Vertical;
    // Stored before MoveTo, so a Refresh reached from there with the same sizes returns early.
    m_bars = bars;
    m_known = true;
    const TPoint max = m_bars.MaxPos();
    // A shrinking extent can strand the offset: at 50, with a view of 100 and an extent cut to
    // 120, it drops to 20.
    const TPoint kept { std::clamp(m_pos.X, 0, max.X), std::clamp(m_pos.Y, 0, max.Y) };
    if (kept != m_pos || viewChanged) {
        MoveTo(kept);
        return;
    }
    // Only the extent changed: the thumbs move.
    m_form.InvalidateWindowRect(m_bars.HorizontalBar);
    m_form.InvalidateWindowRect(m_bars.VerticalBar);
}

bool TScroller::Press(TPoint p)
{
    using ScrollBars::TAxis;
    for (const TAxis axis : { TAxis::Horizontal, TAxis::Vertical }) {
        const bool across = axis == TAxis::Horizontal;
        const int pos = across ? m_pos.X : m_pos.Y;
        const int view = across ? m_bars.View.Width() : m_bars.View.Height();
        int64_t target = pos;
        switch (ScrollBars::HitTest(m_bars, axis, pos, p)) {
        case ScrollBars::TPart::Nowhere:
            // Continues the loop over the axes, so the other bar is tried next.
            continue;
        case ScrollBars::TPart::LineBack:
            target = int64_t { pos } - ScrollBars::kLine;
            break;
        case ScrollBars::TPart::LineForward:
            target = int64_t { pos } + ScrollBars::kLine;
            break;
        case ScrollBars::TPart::PageBack:
            target = int64_t { pos } - view;
            break;
        case ScrollBars::TPart::PageForward:
            target = int64_t { pos } + view;
            break;
        case ScrollBars::TPart::Thumb: {
            const TRect thumb = ScrollBars::ThumbRect(m_bars, axis, pos);
            // The target stays at pos, so taking the thumb does not scroll. A thumb starting at 58
            // and pressed at 70 gives a Grab of 12.
            m_drag = TDrag { axis, across ? p.X - thumb.Left : p.Y - thumb.Top };
            break;
        }
        }
        const int t = Clamped(target, 0, std::numeric_limits<int>::max());
        SetPos(across ? TPoint { t, m_pos.Y } : TPoint { m_pos.X, t });
        return true;
    }
    // The corner scrolls nothing but still counts as part of the bars, so the press is reported as
    // taken.
    return m_bars.Corner.Contains(p.X, p.Y);
}

void TScroller::Drag(TPoint p)
{
    if (!m_drag)
        return;
    const bool across = m_drag->Axis == ScrollBars::TAxis::Horizontal;
    // Compute starts both bars at 0, so a window coordinate is also a distance along the bar, as
    // PosForThumb expects.
    const int64_t start = int64_t { across ? p.X : p.Y } - m_drag->Grab;
    const int pos = ScrollBars::PosForThumb(m_bars, m_drag->Axis,
        Clamped(start, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    SetPos(across ? TPoint { pos, m_pos.Y } : TPoint { m_pos.X, pos });
}

void TScroller::Wheel(TPoint notches, TShiftState shift)
{
    // Three lines a notch; with Shift, or on a window that only scrolls sideways, along x. In 64
    // bits: a backend may report any number of notches.
    Refresh();
    const bool sideways = (shift & ssShift) || (!m_bars.Vertical && m_bars.Horizontal);
    const int64_t dx = (sideways ? int64_t { notches.Y } : 0) + notches.X, dy = sideways ? 0 : notches.Y;
    const int64_t step = 3 * ScrollBars::kLine;
    constexpr int kMax = std::numeric_limits<int>::max();
    // A positive notch lowers the offset: from 100, one notch of 48 pixels leads to 52.
    SetPos({ Clamped(m_pos.X - dx * step, 0, kMax), Clamped(m_pos.Y - dy * step, 0, kMax) });
}

void TScroller::ScrollIntoView(const TRect& rect)
{
    Refresh();
    const TRect& view = m_bars.View;
    // How far the view must move along one axis: the far edge first, then the near edge wins.
    const auto shift = [](int64_t lo, int64_t hi, int64_t viewLo, int64_t viewHi) {
        int64_t d = 0;
        if (hi > viewHi)
            d = hi - viewHi;
        // For a view of 0 to 100, a span of 90 to 130 moves by 30. One of 50 to 200 would move by
        // 100 and lose its near edge, so it moves by 50 instead.
        if (lo - d < viewLo)
            d = lo - viewLo;
        return d;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    SetPos({ Clamped(m_pos.X + shift(rect.Left, rect.Right, view.Left, view.Right), 0, kMax),
        Clamped(m_pos.Y + shift(rect.Top, rect.Bottom, view.Top, view.Bottom), 0, kMax) });
}

} // namespace vorn
