#include <vorn/toolkit/controls/Frames.h>

#include <span>
#include <vector>

namespace vorn {

void Frame3D(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight)
{
    if (r.IsEmpty())
        return;
    const uint32_t light = PixelOf(topLeft), dark = PixelOf(bottomRight);
    canvas.Fill(r.Left, r.Top, r.Right - 1, r.Top + 1, light);
    canvas.Fill(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1, light);
    canvas.Fill(r.Left, r.Bottom - 1, r.Right, r.Bottom, dark);
    canvas.Fill(r.Right - 1, r.Top, r.Right, r.Bottom - 1, dark);
}

void DrawRaisedEdge(TCanvas& canvas, const TRect& r)
{
    Frame3D(canvas, r, clBtnHighlight, cl3DDkShadow);
    Frame3D(canvas, Inset(r, 1), cl3DLight, clBtnShadow);
}

void DrawSunkenEdge(TCanvas& canvas, const TRect& r)
{
    Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
    Frame3D(canvas, Inset(r, 1), cl3DDkShadow, cl3DLight);
}

void DrawPushedEdge(TCanvas& canvas, const TRect& r)
{
    Frame3D(canvas, r, cl3DDkShadow, cl3DDkShadow);
    Frame3D(canvas, Inset(r, 1), clBtnShadow, clBtnShadow);
}

void DrawDottedFrame(TCanvas& canvas, const TRect& r, TColor even, std::optional<TColor> odd)
{
    if (r.IsEmpty())
        return;
    const uint32_t evenInk = PixelOf(even), oddInk = odd ? PixelOf(*odd) : 0;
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
    font.SetColor(clBtnHighlight);
    canvas.TextOut(x + 1, y + 1, utf8);
    font.SetColor(clGrayText);
    canvas.TextOut(x, y, utf8);
    font.SetColor(color);
}

TPoint CentredCaption(TCanvas& canvas, const TRect& r, std::string_view utf8)
{
    return { r.Left + (r.Width() - canvas.TextWidth(utf8)) / 2,
        r.Top + (r.Height() - canvas.TextHeight()) / 2 };
}

} // namespace vorn
