/*
 * Divides a self-framed window into border, title, close box and client area, and draws that
 * frame. HitTest maps a point to one of the four parts, while Paint fills the same areas with the
 * current colours. Both take the close box from CloseBox, so the place that is drawn is the place
 * that answers a click. Nothing is kept between calls: size, title and active state come in each
 * time.
 */
#include "TitleBar.h"

#include <vorn/toolkit/graphics/Canvas.h>

#include "xdg-shell-client.h"

namespace vorn {

namespace {

// A corner takes this many pixels of each side it meets, so it is easy to grab.
constexpr int kCorner = 16;

} // namespace

// For a width of 200 the size is 16 and the right side 194, which gives { 176, 6, 194, 22 }: 18
// wide, 16 high.
TRect TTitleBar::CloseBox(int width)
{
    const int size = kTitleHeight - 4;
    const int right = width - kBorder - 2;
    return { right - size - 2, kBorder + 2, right, kBorder + 2 + size };
}

// The border is tested first, so the top kBorder rows resize the window rather than move it.
TTitleBar::THit TTitleBar::HitTest(int x, int y, int width, int height)
{
    uint32_t edges = 0;
    const bool left = x < kBorder, right = x >= width - kBorder, top = y < kBorder,
               bottom = y >= height - kBorder;
    if (left || right || top || bottom) {
        const bool nearLeft = x < kCorner, nearRight = x >= width - kCorner;
        const bool nearTop = y < kCorner, nearBottom = y >= height - kCorner;
        // Within kCorner of a corner, a point on one border also takes the edge that meets it. In
        // a 200 by 100 window (2, 10) lies on the left border only, but 10 < 16 adds the top: a
        // top-left resize.
        if (top || ((left || right) && nearTop))
            edges |= XDG_TOPLEVEL_RESIZE_EDGE_TOP;
        if (bottom || ((left || right) && nearBottom))
            edges |= XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM;
        if (left || ((top || bottom) && nearLeft))
            edges |= XDG_TOPLEVEL_RESIZE_EDGE_LEFT;
        if (right || ((top || bottom) && nearRight))
            edges |= XDG_TOPLEVEL_RESIZE_EDGE_RIGHT;
        return { TPart::Edge, edges };
    }
    if (y < kBorder + kTitleHeight)
        return { CloseBox(width).Contains(x, y) ? TPart::Close : TPart::Title, 0 };
    return {};
}

void TTitleBar::Paint(const TSurface& window, const std::string& title, bool active)
{
    TCanvas canvas;
    // In surface pixels: the canvas draws them at the window's scale.
    const auto w = static_cast<int>(window.Width / window.Scale),
               h = static_cast<int>(window.Height / window.Scale);
    canvas.Bind(window, { 0, 0 }, { 0, 0, w, h });
    // The border: a raised edge in the face colour, as a dialog's frame.
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect({ 0, 0, w, kBorder + kTitleHeight });
    canvas.FillRect({ 0, 0, kBorder, h });
    canvas.FillRect({ w - kBorder, 0, w, h });
    canvas.FillRect({ 0, h - kBorder, w, h });
    canvas.Pen().SetColor(clBtnHighlight);
    canvas.MoveTo(0, h - 1);
    canvas.LineTo(0, 0);
    canvas.LineTo(w - 1, 0);
    canvas.Pen().SetColor(clBtnShadow);
    canvas.LineTo(w - 1, h - 1);
    canvas.LineTo(0, h - 1);
    // The caption.
    const TRect bar { kBorder, kBorder, w - kBorder, kBorder + kTitleHeight - 1 };
    canvas.Brush().SetColor(active ? clActiveCaption : clInactiveCaption);
    canvas.FillRect(bar);
    canvas.Font().SetStyle(fsBold);
    canvas.Font().SetColor(active ? clCaptionText : clInactiveCaptionText);
    const TRect close = CloseBox(w);
    // The clip stops a long title two pixels short of the close box.
    canvas.SetClip({ bar.Left, bar.Top, close.Left - 2, bar.Bottom });
    canvas.TextOut(bar.Left + 4, bar.Top + (bar.Height() - canvas.TextHeight()) / 2, title);
    // The clip must be widened again, or the close box, which lies outside it, would not appear.
    canvas.SetClip({ 0, 0, w, h });
    // The close box: a raised button with a cross.
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(close);
    canvas.Pen().SetColor(clBtnHighlight);
    canvas.MoveTo(close.Left, close.Bottom - 1);
    canvas.LineTo(close.Left, close.Top);
    canvas.LineTo(close.Right - 1, close.Top);
    canvas.Pen().SetColor(clBtnShadow);
    canvas.LineTo(close.Right - 1, close.Bottom - 1);
    canvas.LineTo(close.Left, close.Bottom - 1);
    canvas.Pen().SetColor(clBtnText);
    // The second pass repeats both strokes one pixel to the right, which makes the cross thicker.
    for (int shift = 0; shift < 2; ++shift) {
        canvas.MoveTo(close.Left + 4 + shift, close.Top + 3);
        canvas.LineTo(close.Right - 4 + shift, close.Bottom - 3);
        canvas.MoveTo(close.Right - 5 + shift, close.Top + 3);
        canvas.LineTo(close.Left + 3 + shift, close.Bottom - 3);
    }
    canvas.Unbind();
}

} // namespace vorn
