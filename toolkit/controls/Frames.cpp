#include <vorn/toolkit/controls/Frames.h>

#include <algorithm>
#include <span>
#include <vector>

namespace vorn {

namespace {

// Ring `ring` of the frame on r; the rings of a 2-pixel edge are 0 and 1, stacked by line widths.
void Ring(TCanvas& canvas, const TRect& r, int ring, TColor topLeft, TColor bottomRight)
{
    if (!r.IsEmpty())
        canvas.FrameRing(r, ring, PixelOf(topLeft), PixelOf(bottomRight));
}

// The dotted frame at a scale other than 1: each logical dot a square of LineWidth device pixels,
// counted along each side from its own corner, with the parity the dot has at scale 1.
void DottedRing(TCanvas& canvas, const TRect& r, uint32_t evenInk, std::optional<uint32_t> oddInk)
{
    const int w = canvas.DeviceScale().LineWidth();
    const TRect d = canvas.DeviceRect(r);
    if (d.Width() < 1 || d.Height() < 1)
        return;
    const auto dot = [&](int x, int y, int dx, int dy) { // (x, y) the logical dot, (dx, dy) its device corner
        if (((x + y) & 1) == 0)
            canvas.FillDevice({ dx, dy, dx + w, dy + w }, evenInk);
        else if (oddInk)
            canvas.FillDevice({ dx, dy, dx + w, dy + w }, *oddInk);
    };
    // The far sides' dots end at the far device edges; the near sides' start at the near ones.
    const int right = std::max(d.Left, d.Right - w), bottom = std::max(d.Top, d.Bottom - w);
    for (int k = 0; d.Left + k * w < right; ++k) {
        dot(r.Left + k, r.Top, d.Left + k * w, d.Top);
        dot(r.Left + k, r.Bottom - 1, d.Left + k * w, bottom);
    }
    for (int k = 0; d.Top + k * w < d.Bottom; ++k) {
        dot(r.Right - 1, r.Top + k, right, std::min(d.Top + k * w, bottom));
        if (d.Top + k * w < bottom)
            dot(r.Left, r.Top + k, d.Left, d.Top + k * w);
    }
}

} // namespace

void Frame3D(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight)
{
    Ring(canvas, r, 0, topLeft, bottomRight);
}

void DrawRaisedEdge(TCanvas& canvas, const TRect& r)
{
    Ring(canvas, r, 0, clBtnHighlight, cl3DDkShadow);
    Ring(canvas, r, 1, cl3DLight, clBtnShadow);
}

void DrawSunkenEdge(TCanvas& canvas, const TRect& r)
{
    Ring(canvas, r, 0, clBtnShadow, clBtnHighlight);
    Ring(canvas, r, 1, cl3DDkShadow, cl3DLight);
}

void DrawPushedEdge(TCanvas& canvas, const TRect& r)
{
    Ring(canvas, r, 0, cl3DDkShadow, cl3DDkShadow);
    Ring(canvas, r, 1, clBtnShadow, clBtnShadow);
}

void DrawDottedFrame(TCanvas& canvas, const TRect& r, TColor even, std::optional<TColor> odd)
{
    if (r.IsEmpty())
        return;
    const uint32_t evenInk = PixelOf(even), oddInk = odd ? PixelOf(*odd) : 0;
    canvas.DeviceRect(r); // aims a control's canvas, so that its scale is the window's
    if (!canvas.DeviceScale().IsOne()) {
        DottedRing(canvas, r, evenInk, odd ? std::optional(oddInk) : std::nullopt);
        return;
    }
    const auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            canvas.Fill(x, y, x + 1, y + 1, evenInk);
        else if (odd)
            canvas.Fill(x, y, x + 1, y + 1, oddInk);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        dot(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        dot(r.Right - 1, y);
    }
}

void DrawFocusRect(TCanvas& canvas, const TRect& r)
{
    DrawDottedFrame(canvas, r, clWindowText, std::nullopt);
}

void DrawDitheredFace(TCanvas& canvas, const TRect& r)
{
    // The face with every other pixel light, where x + y is odd: two rows, each the other shifted
    // by one, so the rows are copied whole.
    if (r.IsEmpty())
        return;
    const uint32_t face = PixelOf(clBtnFace), light = PixelOf(clBtnHighlight);
    const TRect d = canvas.DeviceRect(r);
    if (const TDeviceScale& scale = canvas.DeviceScale(); !scale.Whole()) {
        // Squares of a line's width from r's device corner, so the pattern is even wherever it falls.
        const int w = scale.LineWidth();
        canvas.FillDevice(d, face);
        for (int y = d.Top, row = 0; y < d.Bottom; y += w, ++row)
            for (int x = d.Left + ((r.Left + r.Top + row + 1) & 1) * w; x < d.Right; x += 2 * w)
                canvas.FillDevice({ x, y, std::min(x + w, d.Right), std::min(y + w, d.Bottom) }, light);
        return;
    }
    const auto width = static_cast<size_t>(r.Width());
    static thread_local std::vector<uint32_t> pattern;
    pattern.resize(width + 1);
    for (size_t i = 0; i <= width; ++i)
        pattern[i] = (i & 1) ? light : face;
    for (int y = r.Top; y < r.Bottom; ++y)
        canvas.FillRows(r.Left, y, 1, std::span(pattern.data() + ((r.Left + y) & 1), width));
}

void DrawCaption(TCanvas& canvas, int x, int y, std::string_view utf8, bool enabled)
{
    TFont& font = canvas.Font();
    if (enabled) {
        canvas.TextOut(x, y, utf8);
        return;
    }
    const TColor color = font.Color();
    // The highlight goes first so that the grey text lies over it where they overlap.
    font.SetColor(clBtnHighlight);
    canvas.TextOut(x + 1, y + 1, utf8);
    font.SetColor(clGrayText);
    canvas.TextOut(x, y, utf8);
    font.SetColor(color);
}

TPoint CentredCaption(TCanvas& canvas, const TRect& r, std::string_view utf8)
{
    // A caption wider than r starts left of it: 31 pixels of text in a width of 20 gives Left - 5.
    return { r.Left + (r.Width() - canvas.TextWidth(utf8)) / 2,
        r.Top + (r.Height() - canvas.TextHeight()) / 2 };
}

} // namespace vorn
