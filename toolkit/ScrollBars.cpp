/*
 * Places the scroll bars of a scrolled view, draws them and names the part a point hits. Compute
 * turns the client and content sizes into a TLayout, and the caller hands that layout to the other
 * functions, since nothing is kept here between calls. ThumbRect maps a position to a thumb and
 * PosForThumb maps a dragged thumb back. Painting and hit testing use the same rectangles, so they
 * agree on where each part lies.
 */
#include "toolkit/ScrollBars.h"

#include "toolkit/Bevel.h"

#include <algorithm>

namespace ScrollBars {

namespace {

    constexpr int kMinThumb = 8;

    int Length(const TLayout& l, bool horizontal)
    {
        return horizontal ? l.HorizontalBar.Width() : l.VerticalBar.Height();
    }

    int ViewLength(const TLayout& l, bool horizontal)
    {
        return horizontal ? l.View.Width() : l.View.Height();
    }

    int ExtentLength(const TLayout& l, bool horizontal)
    {
        return horizontal ? l.Extent.Width : l.Extent.Height;
    }

    int MaxOf(const TLayout& l, bool horizontal)
    {
        return horizontal ? l.MaxPos().X : l.MaxPos().Y;
    }

    // An arrow button's rectangle: at the start of the bar (back) or at its end (forward).
    TRect ArrowRect(const TLayout& l, bool horizontal, bool forward)
    {
        const TRect& bar = horizontal ? l.HorizontalBar : l.VerticalBar;
        // On a bar shorter than two full buttons each arrow shrinks to half the bar, so the two do
        // not overlap.
        const int size = std::min(kSize, Length(l, horizontal) / 2);
        if (horizontal)
            return forward ? TRect { bar.Right - size, bar.Top, bar.Right, bar.Bottom }
                           : TRect { bar.Left, bar.Top, bar.Left + size, bar.Bottom };
        return forward ? TRect { bar.Left, bar.Bottom - size, bar.Right, bar.Bottom }
                       : TRect { bar.Left, bar.Top, bar.Right, bar.Top + size };
    }

    void PaintArrow(TCanvas& canvas, const TRect& r, bool horizontal, bool forward)
    {
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(r);
        DrawRaisedEdge(canvas, r);
        canvas.Pen().SetColor(clBtnText);
        const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
        // A small solid triangle pointing along the bar.
        for (int i = 0; i < 4; ++i) {
            // Half-lengths run 3, 2, 1, 0 as i grows, so i = 0 is the base and i = 3 the tip.
            // Forward puts them at -2 and +1 from the centre, back at +1 and -2.
            const int reach = forward ? i - 2 : 1 - i;
            if (horizontal) {
                canvas.MoveTo(cx + reach, cy - (3 - i));
                canvas.LineTo(cx + reach, cy + (3 - i) + 1);
            } else {
                canvas.MoveTo(cx - (3 - i), cy + reach);
                canvas.LineTo(cx + (3 - i) + 1, cy + reach);
            }
        }
    }

    void PaintBar(TCanvas& canvas, const TLayout& l, bool horizontal, int pos)
    {
        const TRect& bar = horizontal ? l.HorizontalBar : l.VerticalBar;
        DrawDitheredFace(canvas, bar);
        PaintArrow(canvas, ArrowRect(l, horizontal, false), horizontal, false);
        PaintArrow(canvas, ArrowRect(l, horizontal, true), horizontal, true);
        if (const TRect thumb = ThumbRect(l, horizontal, pos); !thumb.IsEmpty()) {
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
    // A bar takes kSize from the other direction and can make the second bar necessary. A 150 x
    // 100 extent in a 100 x 100 client needs only the horizontal bar at first, but the height left
    // is then below 100, so both show.
    if (l.Horizontal && !l.Vertical)
        l.Vertical = extent.Height > client.Height - kSize;
    if (l.Vertical && !l.Horizontal)
        l.Horizontal = extent.Width > client.Width - kSize;
    // A client smaller than a bar gives an empty view, not a negative one.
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

TRect ThumbRect(const TLayout& l, bool horizontal, int pos)
{
    if (!(horizontal ? l.Horizontal : l.Vertical))
        return {};
    // Where the arrows have shrunk, the bar is shorter than 2 * kSize and track is negative, so
    // there is no thumb.
    const int track = Length(l, horizontal) - 2 * kSize;
    const int extent = std::max(1, ExtentLength(l, horizontal)), max = MaxOf(l, horizontal);
    if (track < kMinThumb)
        return {};
    // The thumb is to the track as the view is to the extent: track 100, view 200 and extent 400
    // give 50. The product is 64-bit so that large extents do not overflow, and the track check
    // above keeps the clamp's bounds in order.
    const int thumb = std::clamp(
        static_cast<int>(int64_t { track } * ViewLength(l, horizontal) / extent), kMinThumb, track);
    // With 50 pixels of free track, max 200 and pos 50, the offset is 50 * 50 / 200 = 12, rounded
    // down.
    const int offset
        = max > 0 ? static_cast<int>(int64_t { track - thumb } * std::clamp(pos, 0, max) / max) : 0;
    const TRect& bar = horizontal ? l.HorizontalBar : l.VerticalBar;
    const int start = kSize + offset;
    return horizontal ? TRect { bar.Left + start, bar.Top, bar.Left + start + thumb, bar.Bottom }
                      : TRect { bar.Left, bar.Top + start, bar.Right, bar.Top + start + thumb };
}

TPart HitTest(const TLayout& l, bool horizontal, int pos, TPoint p)
{
    const TRect& bar = horizontal ? l.HorizontalBar : l.VerticalBar;
    if (!bar.Contains(p.X, p.Y))
        return TPart::None;
    if (ArrowRect(l, horizontal, false).Contains(p.X, p.Y))
        return TPart::LineBack;
    if (ArrowRect(l, horizontal, true).Contains(p.X, p.Y))
        return TPart::LineForward;
    const TRect thumb = ThumbRect(l, horizontal, pos);
    if (thumb.Contains(p.X, p.Y))
        return TPart::Thumb;
    // Without a thumb there is no before or after, so the bare track does nothing.
    if (thumb.IsEmpty())
        return TPart::None;
    const bool before = horizontal ? p.X < thumb.Left : p.Y < thumb.Top;
    return before ? TPart::PageBack : TPart::PageForward;
}

int PosForThumb(const TLayout& l, bool horizontal, int thumbStart)
{
    // The thumb's length does not depend on the position, so 0 serves as well as any.
    const TRect thumb = ThumbRect(l, horizontal, 0);
    const int track = Length(l, horizontal) - 2 * kSize;
    const int room = track - (horizontal ? thumb.Width() : thumb.Height());
    const int max = MaxOf(l, horizontal);
    if (room <= 0 || max <= 0)
        return 0;
    const int offset = std::clamp(thumbStart - kSize, 0, room);
    // Adding room / 2 rounds to the nearest position. With room 50 and max 200, offset 12 gives
    // 2425 / 50 = 48, although position 50 also draws at offset 12: several positions share a
    // pixel when max exceeds room.
    return static_cast<int>((int64_t { offset } * max + room / 2) / room);
}

void Paint(TCanvas& canvas, const TLayout& l, TPoint pos)
{
    if (l.Horizontal)
        PaintBar(canvas, l, true, pos.X);
    if (l.Vertical)
        PaintBar(canvas, l, false, pos.Y);
    if (!l.Corner.IsEmpty()) {
        canvas.Brush().SetColor(clBtnFace);
        canvas.FillRect(l.Corner);
    }
}

} // namespace ScrollBars
