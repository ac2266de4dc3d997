#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/graphics/Color.h>
#include <vorn/toolkit/graphics/DeviceScale.h>
#include <vorn/toolkit/graphics/DrawingTools.h>
#include <vorn/toolkit/graphics/FillSpan.h>
#include <vorn/toolkit/graphics/Geometry.h>
#include <vorn/toolkit/graphics/Surface.h>
#include <vorn/toolkit/text/CoverageMask.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

VORN_EXPORTS_BEGIN
namespace vorn {

class TFontFace;

// <windows.h> has TextOut as a macro: set aside while the class declares its own.
#pragma push_macro("TextOut")
#undef TextOut
/// Drawing onto a framebuffer through an origin and a clip rectangle. Pen, brush and font keep
/// their settings from one drawing pass to the next; only the target changes. Coordinates, the
/// origin and the clip are logical pixels; on a surface of another scale every edge goes to the
/// device pixel TDeviceScale::Edge gives (of its place in the window, so that neighbours tile),
/// the rule applied once per primitive, and text is rasterised at the scaled size. Lines are the
/// exception: a line one logical pixel wide (a 1-pixel pen's, a frame ring) is LineWidth device
/// pixels wide wherever it falls, from the device edge of its logical pixel's start (the far one for
/// the bottom and right rings of a frame), so that equal lines look equal.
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
    /// Ring `ring` of the frame on r (0 the outermost, 1 the ring inside it, ...), a line one logical
    /// pixel wide: `topLeft` on its top row and left column, `bottomRight` on its bottom row and right
    /// column. The right column owns the top-right corner, or the top row when `topRowOwnsCorner`; the
    /// bottom row owns the bottom-left one. At any scale each ring is LineWidth device pixels, counted
    /// in from the device edges of r, so nested rings stack evenly. Returns the device rectangle inside it.
    TRect FrameRing(
        const TRect& r, int ring, uint32_t topLeft, uint32_t bottomRight, bool topRowOwnsCorner = false);
    /// Text in the canvas font with the top-left of its line box at (x, y); the background is untouched.
    /// Widths and heights of text are logical, the scaled font's own divided by the scale.
    void TextOut(int x, int y, std::string_view utf8);
    void TextOut(int x, int y, std::u32string_view text);
    int TextWidth(std::string_view utf8);
    int TextWidth(std::u32string_view text);
    int TextHeight();

    /// The colour of the pixel at (x, y), or clBlack outside the drawable area; for tests and tools.
    /// At another scale, the colour of the first device pixel of that logical pixel.
    TColor Pixel(int x, int y);
    /// The scale of the surface drawn on (1 while nothing is bound).
    const TDeviceScale& DeviceScale() const { return m_scale; }
    /// The device pixels of the surface that a rectangle in canvas coordinates covers, each edge by the rule.
    TRect DeviceRect(const TRect& r);
    /// Covers device pixels [Left, Right) x [Top, Bottom) of the surface, as far as the clip lets it:
    /// for what must be exact in device pixels (lines at a scale that is not whole).
    void FillDevice(const TRect& device, uint32_t pixel);
    /// The same row of device pixels on `height` device rows from (x, y): row[k] at (x + k, y + i).
    void CopyDevice(int x, int y, int height, std::span<const uint32_t> row);

    /// Where drawing goes until Unbind. `origin` and `clip` are logical window coordinates; the clip
    /// is cut to the surface.
    void Bind(const TSurface& surface, TPoint origin, const TRect& clip);
    void Unbind();
    /// Moves the origin, keeping the surface and the clip.
    void SetOrigin(TPoint origin) { m_origin = origin; }
    bool Bound() const { return m_surface.Pixels != nullptr; }
    TPoint Origin() const { return m_origin; }
    const TRect& Clip() const { return m_clip; }
    void SetClip(const TRect& clip);

    /// [x0, x1) x [y0, y1) in canvas coordinates, clipped in 64 bits so no coordinate can overflow.
    void Fill(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel);
    /// The same row of framebuffer pixels on `height` rows: row[k] at (left + k, top + i), i < height.
    /// At another scale each row[k] covers the device pixels of its logical pixel.
    void FillRows(int left, int top, int height, std::span<const uint32_t> row);
    /// Several such rows stacked from (left, top) down, each on its Height rows: as FillRows for each
    /// in turn, but the target and the clip worked out once.
    struct TRowRun {
        std::span<const uint32_t> Row;
        int Height = 0;
    };
    void FillRows(int left, int top, std::span<const TRowRun> runs);
    /// Blends `pixel` (framebuffer order) into the mask's box by its coverage. The mask's pixels
    /// are device pixels, its box starting at the device pixel of its logical Left and Top.
    void BlendMask(const TCoverageMask& mask, uint32_t pixel);

protected:
    /// Called before each drawing call while nothing is bound with Bind: a control's canvas aims
    /// itself here with Target, at the place its control has at that moment.
    virtual void RequireTarget() { }
    /// Sets where drawing goes without binding: the next drawing call asks RequireTarget again.
    /// `key` names the circumstances the target was worked out for (0: none); Bind and Unbind clear it.
    void Target(const TSurface& surface, TPoint origin, const TRect& clip, uint64_t key);
    uint64_t TargetKey() const { return m_targetKey; }
    /// Whether Bind holds the target (a paint cycle or a test), so RequireTarget is not asked.
    bool BoundExplicitly() const { return m_explicit; }
    /// The scale text is measured at: that of the surface last drawn on, unless a control's
    /// canvas knows its window's.
    virtual TDeviceScale MeasureScale() const { return m_scale; }

private:
    void Ready()
    {
        if (!m_explicit)
            RequireTarget();
    }
    /// The part of [x0, x1) x [y0, y1) in canvas coordinates that may be drawn, in surface
    /// coordinates; false when there is none. Every primitive goes through it.
    bool ClipBox(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;
    /// The same for a box in device pixels of the surface.
    bool ClipDevice(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;
    /// Copies `from` to the rows [y0, y1) from column x0 on, a box ClipDevice has cut.
    void CopyRows(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const uint32_t* from);
    /// A row of FillRows at device scale: its device pixels [x0, x1), its first entry at logical lx.
    const uint32_t* Widened(std::span<const uint32_t> row, int64_t lx, int64_t x0, int64_t x1);
    void BlendDevice(const TCoverageMask& mask, uint32_t pixel);
    /// The font of the canvas at the surface's scale.
    const TFontFace& DeviceFace() const;
    void FillClipped(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel);
    /// Fills a box ClipDevice has cut.
    void FillBox(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel);
    /// As FillClipped, for a line: along each axis marked thin, its one logical pixel is LineWidth device
    /// pixels.
    void FillLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool thinX, bool thinY, uint32_t pixel);
    void ThickLine(TPoint from, TPoint to, uint32_t pixel);
    template <class Plot> void SweepLine(TPoint from, TPoint to, int64_t grow, Plot plot);

    TPen m_pen;
    TBrush m_brush;
    TFont m_font;
    TPoint m_penPos;
    TSurface m_surface;
    TPoint m_origin;
    TRect m_clip;
    TRect m_deviceClip; // m_clip's device pixels: the only ones any primitive may write
    TDeviceScale m_scale;
    bool m_explicit = false;
    uint64_t m_targetKey = 0;
};
#pragma pop_macro("TextOut")

/// Saves the canvas's origin and clip and restores them at the end of the scope.
class TCanvasStateSaver {
public:
    explicit TCanvasStateSaver(TCanvas& canvas)
        : m_canvas(canvas)
        , m_origin(canvas.Origin())
        , m_clip(canvas.Clip())
    { }
    ~TCanvasStateSaver()
    {
        m_canvas.SetOrigin(m_origin);
        m_canvas.SetClip(m_clip);
    }
    TCanvasStateSaver(const TCanvasStateSaver&) = delete;
    TCanvasStateSaver& operator=(const TCanvasStateSaver&) = delete;

private:
    TCanvas& m_canvas;
    TPoint m_origin;
    TRect m_clip;
};

} // namespace vorn
VORN_EXPORTS_END
