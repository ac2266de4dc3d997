#pragma once

#include "toolkit/Graphics.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

class TControl;

/// n copies of a framebuffer pixel from p on, in 16-byte stores, the last one overlapping the one before.
/// GCC vectorises neither std::fill_n of 32-bit values nor a plain loop at -O2, and a short span is
/// over before a vectorised loop's set-up would pay off at -O3.
inline void FillSpan(uint32_t* p, size_t n, uint32_t pixel)
{
    if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            p[i] = pixel;
        return;
    }
    const uint32_t quad[4] = { pixel, pixel, pixel, pixel };
    for (size_t i = 0; i + 4 < n; i += 4)
        std::memcpy(p + i, quad, sizeof quad);
    std::memcpy(p + n - 4, quad, sizeof quad);
}

/// Drawing onto a framebuffer through an origin and a clip rectangle. Pen, brush and font keep
/// their settings from one drawing pass to the next; only the target changes.
class TCanvas {
public:
    TCanvas() = default;
    virtual ~TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen& Pen() { return m_pen; }
    TBrush& Brush() { return m_brush; }
    TFont& Font() { return m_font; }
    TPoint PenPos() const { return m_penPos; }

    /// Makes (x, y) the pen position without drawing.
    void MoveTo(int x, int y);
    /// Every pixel from the pen position up to but not including (x, y), which becomes the pen position.
    void LineTo(int x, int y);
    /// `count` vertical lines at x, x + step, ...: each as MoveTo(x, top) and LineTo(x, bottom) would draw
    /// it, the pen position ending at the last one's end. Drawn row by row, so a grid costs what its rows do.
    void VerticalLines(int x, int step, int count, int top, int bottom);
    /// Covers x in [Left, Right) and y in [Top, Bottom) with the brush colour, whatever the brush style.
    void FillRect(const TRect& r);
    /// Pen on the outermost pixels of [Left, Right) x [Top, Bottom); the inside is filled with the
    /// brush unless the brush style is clear.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    /// Text in the canvas font with the top-left of its line box at (x, y); the background is untouched.
    void TextOut(int x, int y, std::string_view utf8);
    void TextOut(int x, int y, std::u32string_view text);
    int TextWidth(std::string_view utf8);
    int TextWidth(std::u32string_view text);
    int TextHeight();

    /// The colour of the pixel at (x, y), or clBlack outside the drawable area; for tests and tools.
    TColor Pixel(int x, int y);

    /// Where drawing goes. `clip` is in surface coordinates and is cut to the surface.
    void Bind(const TSurface& surface, TPoint origin, const TRect& clip);
    void Unbind();
    bool Bound() const { return m_surface.Pixels != nullptr; }
    TPoint Origin() const { return m_origin; }
    const TRect& Clip() const { return m_clip; }
    void SetClip(const TRect& clip);

    /// [x0, x1) x [y0, y1) in canvas coordinates, clipped in 64 bits so no coordinate can overflow.
    void Fill(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel);
    /// The same row of framebuffer pixels on `height` rows: row[k] at (left + k, top + i), i < height.
    void FillRows(int left, int top, int height, std::span<const uint32_t> row);

protected:
    /// Called before drawing when nothing is bound; a control's canvas binds itself here.
    virtual void RequireTarget() { }

private:
    void Ready()
    {
        if (!Bound())
            RequireTarget();
    }
    void FillClipped(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel);
    void ThickLine(TPoint from, TPoint to, uint32_t pixel);
    template <class Plot> void SweepLine(TPoint from, TPoint to, int64_t grow, Plot plot);

    TPen m_pen;
    TBrush m_brush;
    TFont m_font;
    TPoint m_penPos;
    TSurface m_surface;
    TPoint m_origin;
    TRect m_clip;
};

/// Saves the canvas's origin and clip and restores them at the end of the scope.
class TCanvasStateSaver {
public:
    explicit TCanvasStateSaver(TCanvas& canvas)
        : m_canvas(canvas)
        , m_clip(canvas.Clip())
    { }
    ~TCanvasStateSaver() { m_canvas.SetClip(m_clip); }
    TCanvasStateSaver(const TCanvasStateSaver&) = delete;
    TCanvasStateSaver& operator=(const TCanvasStateSaver&) = delete;

private:
    TCanvas& m_canvas;
    TRect m_clip;
};
