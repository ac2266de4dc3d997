/*
 * Works out where a form's scroll bars lie, converts between scroll offsets and thumb positions,
 * finds the part of a bar under a point, and paints the bars. Compute turns the client size and
 * the extent into a TLayout, which the other functions read without changing it. Painting, hit
 * testing and dragging all take the thumb from ThumbRect, so what is drawn and what is clicked
 * agree. No state is kept here: the caller supplies the layout and, where it matters, the current
 * offset.
 */
#include <vorn/toolkit/window/ScrollBars.h>

#include <vorn/toolkit/controls/Frames.h>

#include <algorithm>

namespace vorn {

namespace ScrollBars {

namespace {

constexpr int kMinThumb = 8;

int Length(const TLayout& l, TAxis axis)
{
    return axis == TAxis::Horizontal ? l.HorizontalBar.Width() : l.VerticalBar.Height();
}

int ViewLength(const TLayout& l, TAxis axis)
{
    return axis == TAxis::Horizontal ? l.View.Width() : l.View.Height();
}

int ExtentLength(const TLayout& l, TAxis axis)
{
    return axis == TAxis::Horizontal ? l.Extent.Width : l.Extent.Height;
}

int MaxOf(const TLayout& l, TAxis axis)
{
    return axis == TAxis::Horizontal ? l.MaxPos().X : l.MaxPos().Y;
}

// The arrow buttons: at the start of the bar, scrolling back, and at its end, forward.
enum class TArrow : uint8_t { Back, Forward };

TRect ArrowRect(const TLayout& l, TAxis axis, TArrow arrow)
{
    const bool forward = arrow == TArrow::Forward;
    const TRect& bar = axis == TAxis::Horizontal ? l.HorizontalBar : l.VerticalBar;
    // On a short bar the two arrows take half each: 20 pixels give two arrows of 10, so they do
    // not overlap.
    const int size = std::min(kSize, Length(l, axis) / 2);
    if (axis == TAxis::Horizontal)
        return forward ? TRect { bar.Right - size, bar.Top, bar.Right, bar.Bottom }
                       : TRect { bar.Left, bar.Top, bar.Left + size, bar.Bottom };
    return forward ? TRect { bar.Left, bar.Bottom - size, bar.Right, bar.Bottom }
                   : TRect { bar.Left, bar.Top, bar.Right, bar.Top + size };
}

void PaintArrow(TCanvas& canvas, const TLayout& l, TAxis axis, TArrow arrow)
{
    const TRect r = ArrowRect(l, axis, arrow);
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(r);
    DrawRaisedEdge(canvas, r);
    canvas.Pen().SetColor(clBtnText);
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // A small solid triangle pointing along the bar.
    for (int i = 0; i < 4; ++i) {
        // The half-width 3 - i shrinks from 3 to 0 while reach runs from -2 to 1 forward, or from
        // 1 to -2 back, so the tip ends up on the side the arrow points to.
        const int reach = arrow == TArrow::Forward ? i - 2 : 1 - i;
        if (axis == TAxis::Horizontal) {
            canvas.MoveTo(cx + reach, cy - (3 - i));
            canvas.LineTo(cx + reach, cy + (3 - i) + 1);
        } else {
            canvas.MoveTo(cx - (3 - i), cy + reach);
            canvas.LineTo(cx + (3 - i) + 1, cy + reach);
        }
    }
}

void PaintBar(TCanvas& canvas, const TLayout& l, TAxis axis, int pos)
{
    const TRect& bar = axis == TAxis::Horizontal ? l.HorizontalBar : l.VerticalBar;
    DrawDitheredFace(canvas, bar);
    PaintArrow(canvas, l, axis, TArrow::Back);
    PaintArrow(canvas, l, axis, TArrow::Forward);
    if (const TRect thumb = ThumbRect(l, axis, pos); !thumb.IsEmpty()) {
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(thumb);
        DrawRaisedEdge(canvas, thumb);
    }
}

} // namespace

TLayout Compute(TSize client, TSize extent)
{
    TLayout l;
    l.Extent = extent;
    l.Horizontal = extent.Width > client.Width;
    l.Vertical = extent.Height > client.Height;
    // A bar takes kSize pixels from the other axis. With a client of 100 x 100 and an extent of
    // 110 x 90, the horizontal bar leaves 84 rows for 90, so a vertical bar follows. One pass is
    // enough: once either test adds a bar, both are present.
    if (l.Horizontal && !l.Vertical)
        l.Vertical = extent.Height > client.Height - kSize;
    if (l.Vertical && !l.Horizontal)
        l.Horizontal = extent.Width > client.Width - kSize;
    // A client thinner than a bar gives an empty view, not a negative one.
    const int right = std::max(0, client.Width - (l.Vertical ? kSize : 0));
    const int bottom = std::max(0, client.Height - (l.Horizontal ? kSize : 0));
    l.View = { 0, 0, right, bottom };
    if (l.Horizontal)
        l.HorizontalBar = { 0, bottom, right, client.Height };
    if (l.Vertical)
        l.VerticalBar = { right, 0, client.Width, bottom };
    if (l.Horizontal && l.Vertical)
        l.Corner = { right, bottom, client.Width, client.Height };
    return l;
}

TRect ThumbRect(const TLayout& l, TAxis axis, int pos)
{
    if (!(axis == TAxis::Horizontal ? l.Horizontal : l.Vertical))
        return {};
    const int track = Length(l, axis) - 2 * kSize;
    const int extent = std::max(1, ExtentLength(l, axis)), max = MaxOf(l, axis);
    // std::clamp below needs a lower bound no greater than its upper one, so a track shorter than
    // kMinThumb must leave here.
    if (track < kMinThumb)
        return {};
    // The thumb is to the track as the view is to the extent. For a bar and view of 200 and an
    // extent of 400, the track is 168 and the thumb 84; at pos 100 of 200 it starts 84 * 100 / 200
    // = 42 past the back arrow.
    const int thumb
        = std::clamp(static_cast<int>(int64_t { track } * ViewLength(l, axis) / extent), kMinThumb, track);
    const int offset
        = max > 0 ? static_cast<int>(int64_t { track - thumb } * std::clamp(pos, 0, max) / max) : 0;
    const TRect& bar = axis == TAxis::Horizontal ? l.HorizontalBar : l.VerticalBar;
    const int start = kSize + offset;
    return axis == TAxis::Horizontal
        ? TRect { bar.Left + start, bar.Top, bar.Left + start + thumb, bar.Bottom }
        : TRect { bar.Left, bar.Top + start, bar.Right, bar.Top + start + thumb };
}

TPart HitTest(const TLayout& l, TAxis axis, int pos, TPoint p)
{
    const TRect& bar = axis == TAxis::Horizontal ? l.HorizontalBar : l.VerticalBar;
    if (!bar.Contains(p.X, p.Y))
        return TPart::Nowhere;
    if (ArrowRect(l, axis, TArrow::Back).Contains(p.X, p.Y))
        return TPart::LineBack;
    if (ArrowRect(l, axis, TArrow::Forward).Contains(p.X, p.Y))
        return TPart::LineForward;
    const TRect thumb = ThumbRect(l, axis, pos);
    if (thumb.Contains(p.X, p.Y))
        return TPart::Thumb;
    // Without a thumb there is no side to page towards; the comparison below would be made against
    // an empty rectangle.
    if (thumb.IsEmpty())
        return TPart::Nowhere;
    const bool before = axis == TAxis::Horizontal ? p.X < thumb.Left : p.Y < thumb.Top;
    return before ? TPart::PageBack : TPart::PageForward;
}

int PosForThumb(const TLayout& l, TAxis axis, int thumbStart)
{
    // Only the thumb's length is used, and that does not depend on the offset, so 0 will do.
    const TRect thumb = ThumbRect(l, axis, 0);
    const int track = Length(l, axis) - 2 * kSize;
    const int room = track - (axis == TAxis::Horizontal ? thumb.Width() : thumb.Height());
    const int max = MaxOf(l, axis);
    if (room <= 0 || max <= 0)
        return 0;
    const int offset = std::clamp(thumbStart - kSize, 0, room);
    // Half of room is added to round to the nearest offset: with room 84 and max 200, a thumbStart
    // of 58 gives offset 42 and (8400 + 42) / 84 = 100.
    return static_cast<int>((int64_t { offset } * max + room / 2) / room);
}

void Paint(TCanvas& canvas, const TLayout& l, TPoint pos)
{
    if (l.Horizontal)
        PaintBar(canvas, l, TAxis::Horizontal, pos.X);
    if (l.Vertical)
        PaintBar(canvas, l, TAxis::Vertical, pos.Y);
    if (!l.Corner.IsEmpty()) {
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(l.Corner);
    }
}

} // namespace ScrollBars

} // namespace vorn
