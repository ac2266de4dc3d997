#include <vorn/toolkit/graphics/Canvas.h>

#include <vorn/toolkit/base/Rounding.h>
#include <vorn/toolkit/graphics/BlendCache.h>
#include <vorn/toolkit/text/FontFace.h>
#include <vorn/toolkit/text/Utf8.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace vorn {

void TCanvas::Bind(const TSurface& surface, TPoint origin, const TRect& clip)
{
    Target(surface, origin, clip, 0);
    m_explicit = true;
}

void TCanvas::Target(const TSurface& surface, TPoint origin, const TRect& clip, uint64_t key)
{
    m_targetKey = key;
    m_surface = surface;
    if (m_scale.Value() != surface.Scale)
        m_scale = TDeviceScale(surface.Scale > 1.0 ? surface.Scale : 1.0);
    m_origin = origin;
    SetClip(clip);
}

void TCanvas::Unbind()
{
    m_surface = {};
    m_origin = {};
    m_clip = {};
    m_deviceClip = {};
    m_explicit = false;
    m_targetKey = 0;
}

void TCanvas::SetClip(const TRect& clip)
{
    const TRect device { 0, 0, m_surface.Width, m_surface.Height };
    m_clip = clip.Intersect(m_scale.Covering(device));
    m_deviceClip = m_scale.Device(m_clip).Intersect(device);
}

void TCanvas::Fill(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel)
{
    Ready();
    FillClipped(x0, y0, x1, y1, pixel);
}

namespace {

// Far enough out that nothing of a window can lie there, near enough that a scaled edge stays
// within 64 bits.
constexpr int64_t kFar = int64_t { 1 } << 40;

int64_t Near(int64_t v)
{
    return std::clamp(v, -kFar, kFar);
}

} // namespace

bool TCanvas::ClipBox(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const
{
    x0 += m_origin.X;
    x1 += m_origin.X;
    y0 += m_origin.Y;
    y1 += m_origin.Y;
    if (!m_scale.IsOne()) {
        x0 = m_scale.Edge(Near(x0));
        x1 = m_scale.Edge(Near(x1));
        y0 = m_scale.Edge(Near(y0));
        y1 = m_scale.Edge(Near(y1));
    }
    return ClipDevice(x0, y0, x1, y1);
}

bool TCanvas::ClipDevice(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const
{
    x0 = std::max<int64_t>(x0, m_deviceClip.Left);
    x1 = std::min<int64_t>(x1, m_deviceClip.Right);
    y0 = std::max<int64_t>(y0, m_deviceClip.Top);
    y1 = std::min<int64_t>(y1, m_deviceClip.Bottom);
    return x0 < x1 && y0 < y1;
}

void TCanvas::FillClipped(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel)
{
    if (ClipBox(x0, y0, x1, y1))
        FillBox(x0, y0, x1, y1, pixel);
}

void TCanvas::FillLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool thinX, bool thinY, uint32_t pixel)
{
    if (m_scale.IsOne() || !(thinX || thinY)) {
        FillClipped(x0, y0, x1, y1, pixel);
        return;
    }
    const int64_t width = m_scale.LineWidth();
    const auto along = [&](int64_t& from, int64_t& to, int64_t origin, bool thin) {
        from = m_scale.Edge(Near(from + origin));
        to = thin ? from + width : m_scale.Edge(Near(to + origin));
    };
    along(x0, x1, m_origin.X, thinX);
    along(y0, y1, m_origin.Y, thinY);
    if (ClipDevice(x0, y0, x1, y1))
        FillBox(x0, y0, x1, y1, pixel);
}

TRect TCanvas::DeviceRect(const TRect& r)
{
    Ready();
    const auto edge = [&](int v, int origin) {
        return static_cast<int>(std::clamp<int64_t>(m_scale.Edge(Near(int64_t { v } + origin)),
            std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return { edge(r.Left, m_origin.X), edge(r.Top, m_origin.Y), edge(r.Right, m_origin.X),
        edge(r.Bottom, m_origin.Y) };
}

void TCanvas::FillDevice(const TRect& device, uint32_t pixel)
{
    Ready();
    int64_t x0 = device.Left, y0 = device.Top, x1 = device.Right, y1 = device.Bottom;
    if (ClipDevice(x0, y0, x1, y1))
        FillBox(x0, y0, x1, y1, pixel);
}

void TCanvas::CopyDevice(int x, int y, int height, std::span<const uint32_t> row)
{
    Ready();
    int64_t x0 = x, y0 = y, x1 = int64_t { x } + static_cast<int64_t>(row.size()),
            y1 = int64_t { y } + height;
    if (ClipDevice(x0, y0, x1, y1))
        CopyRows(x0, y0, x1, y1, row.data() + (x0 - x));
}

TRect TCanvas::FrameRing(
    const TRect& r, int ring, uint32_t topLeft, uint32_t bottomRight, bool topRowOwnsCorner)
{
    Ready();
    const int64_t w = m_scale.LineWidth(), in = int64_t { ring } * w;
    const TRect d = DeviceRect(r);
    const int64_t l = d.Left + in, t = d.Top + in, rr = d.Right - in, b = d.Bottom - in;
    if (ring < 0 || rr <= l || b <= t)
        return {};
    // Squeezed below two lines, the far ones win, as the rows drawn last at scale 1.
    const int64_t lw = std::min(w, rr - l), tw = std::min(w, b - t);
    const int64_t corner = topRowOwnsCorner ? rr : rr - lw;
    const auto fill = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel) {
        if (ClipDevice(x0, y0, x1, y1))
            FillBox(x0, y0, x1, y1, pixel);
    };
    fill(l, t, corner, t + tw, topLeft);
    fill(l, t + tw, l + lw, b - tw, topLeft);
    fill(l, b - tw, rr, b, bottomRight);
    fill(rr - lw, topRowOwnsCorner ? t + tw : t, rr, b - tw, bottomRight);
    const auto narrow = [](int64_t v) { return static_cast<int>(v); };
    return { narrow(l + lw), narrow(t + tw), narrow(std::max(l + lw, rr - lw)),
        narrow(std::max(t + tw, b - tw)) };
}

void TCanvas::FillBox(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel)
{
    // Locals, so the stores into the pixels cannot be taken to change the surface's fields.
    const auto count = static_cast<size_t>(x1 - x0), stride = static_cast<size_t>(m_surface.Stride);
    uint32_t* const first = m_surface.Row(static_cast<int>(y0)) + x0;
    const auto rows = static_cast<size_t>(y1 - y0);
    if (count == 1) { // a vertical line
        for (size_t i = 0; i < rows; ++i)
            first[i * stride] = pixel;
        return;
    }
    for (size_t i = 0; i < rows; ++i)
        FillSpan(first + i * stride, count, pixel);
}

void TCanvas::FillRows(int left, int top, int height, std::span<const uint32_t> row)
{
    Ready();
    const int64_t lx = int64_t { left } + m_origin.X;
    int64_t x0 = left, y0 = top, x1 = int64_t { left } + static_cast<int64_t>(row.size()),
            y1 = int64_t { top } + height;
    if (!ClipBox(x0, y0, x1, y1))
        return;
    if (m_scale.IsOne()) {
        CopyRows(x0, y0, x1, y1, row.data() + (x0 - lx));
        return;
    }
    CopyRows(x0, y0, x1, y1, Widened(row, lx, x0, x1));
}

// The row at device scale, each run of equal entries over its logical pixels' device pixels (those
// in [x0, x1)), to be copied to every device row as at scale 1. A picture of stacked rows repeats
// a few of them (a grid's line between its strips): the last two widened are kept, and one that
// comes again with the same pixels at the same place is not worked out anew.
const uint32_t* TCanvas::Widened(std::span<const uint32_t> row, int64_t lx, int64_t x0, int64_t x1)
{
    struct TWide {
        std::vector<uint32_t> Row, Device;
        int64_t Lx = 0, X0 = 0, X1 = 0;
        double Scale = 0;
    };
    static thread_local std::array<TWide, 2> kept;
    static thread_local size_t next = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        const TWide& w = kept[i];
        if (w.Lx == lx && w.X0 == x0 && w.X1 == x1 && w.Scale == m_scale.Value() && w.Row.size() == row.size()
            && std::equal(row.begin(), row.end(), w.Row.begin())) {
            next = 1 - i; // the other one goes first
            return w.Device.data();
        }
    }
    TWide& w = kept[next];
    next = (next + 1) % kept.size();
    w.Row.assign(row.begin(), row.end());
    w.Lx = lx;
    w.X0 = x0;
    w.X1 = x1;
    w.Scale = m_scale.Value();
    w.Device.resize(static_cast<size_t>(x1 - x0));
    const auto n = static_cast<int64_t>(row.size());
    int64_t k = m_scale.Logical(x0) - lx, to = x0;
    while (to < x1) {
        const uint32_t pixel = row[static_cast<size_t>(k)];
        int64_t after = k + 1;
        while (after < n && row[static_cast<size_t>(after)] == pixel)
            ++after;
        const int64_t end = std::min(m_scale.Edge(lx + after), x1);
        FillSpan(w.Device.data() + (to - x0), static_cast<size_t>(end - to), pixel);
        to = end;
        k = after;
    }
    return w.Device.data();
}

void TCanvas::FillRows(int left, int top, std::span<const TRowRun> runs)
{
    Ready();
    if (!m_scale.IsOne()) { // each row widened to device pixels as FillRows does
        int64_t y = top;
        for (const TRowRun& run : runs) {
            if (y >= INT32_MIN && y <= INT32_MAX)
                FillRows(left, static_cast<int>(y), run.Height, run.Row);
            y += run.Height;
        }
        return;
    }
    const int64_t lx = int64_t { left } + m_origin.X;
    int64_t y = int64_t { top } + m_origin.Y;
    for (const TRowRun& run : runs) {
        int64_t x0 = lx, x1 = lx + static_cast<int64_t>(run.Row.size()), y0 = y, y1 = y + run.Height;
        y = y1;
        if (ClipDevice(x0, y0, x1, y1))
            CopyRows(x0, y0, x1, y1, run.Row.data() + (x0 - lx));
    }
}

namespace {

// Rows of this many pixels or more are copied from a row above: by then its stores are done.
constexpr size_t kFromRowAbove = 512;

} // namespace

void TCanvas::CopyRows(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const uint32_t* from)
{
    const auto n = static_cast<size_t>(x1 - x0);
    const auto stride = static_cast<size_t>(m_surface.Stride);
    // A long row is copied from a row above it once that is written. A lone buffer's address
    // every so often falls, within a page, just before the rows' addresses, and the copy's loads
    // then wait on its stores (to another page, but the processor cannot tell yet); a row above
    // lies a fixed distance away, chosen in the second half of a page or on a page.
    size_t above = 0;
    if (n >= kFromRowAbove)
        for (size_t k = 1; k <= 4 && above == 0; ++k)
            if (const size_t d = k * stride * sizeof(uint32_t) % 4096; d == 0 || d >= 2048)
                above = k;
    for (int64_t y = y0; y < y1; ++y) {
        uint32_t* const to = m_surface.Row(static_cast<int>(y)) + x0;
        if (n < 4) {
            for (size_t i = 0; i < n; ++i)
                to[i] = from[i];
        } else if (n <= 32) {
            // Short rows in 16-byte moves, the last overlapping: a call to memcpy costs more than the copy.
            for (size_t i = 0; i + 4 < n; i += 4)
                std::memcpy(to + i, from + i, 16);
            std::memcpy(to + n - 4, from + n - 4, 16);
        } else {
            const bool fromAbove = above != 0 && static_cast<size_t>(y - y0) >= above;
            std::memcpy(to, fromAbove ? to - above * stride : from, n * sizeof(uint32_t));
        }
    }
}

void TCanvas::VerticalLines(int x, int step, int count, int top, int bottom)
{
    Ready();
    if (count <= 0)
        return;
    const int64_t lastX = int64_t { x } + int64_t { step } * (count - 1);
    if (m_pen.Width() > 1 || step <= 0 || !m_scale.IsOne()) {
        for (int64_t c = 0; c < count; ++c) {
            MoveTo(static_cast<int>(x + c * step), top);
            LineTo(static_cast<int>(x + c * step), bottom);
        }
        return;
    }
    m_penPos = { static_cast<int>(lastX), bottom };
    const int64_t one = 1; // as LineTo: upwards the line covers (bottom, top]
    int64_t y0 = top < bottom ? top : bottom + one, y1 = top < bottom ? bottom : top + one;
    int64_t x0 = x, x1 = lastX + 1;
    if (!ClipBox(x0, y0, x1, y1))
        return;
    // The lines that meet the clip: from the first at or right of its left edge.
    const int64_t sx = int64_t { x } + m_origin.X;
    x0 = sx + (x0 - sx + step - 1) / step * step;
    if (x0 >= x1)
        return;
    // Row by row: a column at a time would touch a new page with almost every pixel.
    const uint32_t pixel = m_pen.Pixel();
    const auto stride = static_cast<size_t>(m_surface.Stride);
    uint32_t* const first = m_surface.Row(static_cast<int>(y0));
    for (size_t i = 0, rows = static_cast<size_t>(y1 - y0); i < rows; ++i) {
        uint32_t* const row = first + i * stride;
        for (int64_t px = x0; px < x1; px += step)
            row[px] = pixel;
    }
}

void TCanvas::MoveTo(int x, int y)
{
    m_penPos = { x, y };
}

void TCanvas::LineTo(int x, int y)
{
    Ready();
    const uint32_t pixel = m_pen.Pixel();
    const TPoint from = std::exchange(m_penPos, TPoint { x, y });
    if (m_pen.Width() > 1) {
        ThickLine(from, { x, y }, pixel);
        return;
    }
    const int64_t one = 1; // x + 1 must not overflow at INT_MAX
    if (from.Y == y) { // leftwards the span is (x, from.X]
        FillLine(
            from.X <= x ? from.X : x + one, y, from.X <= x ? x : from.X + one, y + one, false, true, pixel);
        return;
    }
    if (from.X == x) {
        FillLine(
            x, from.Y <= y ? from.Y : y + one, x + one, from.Y <= y ? y : from.Y + one, true, false, pixel);
        return;
    }
    // At another scale a point's line-width square reaches into the next logical pixel, which the
    // clip may hold when the point's own does not.
    SweepLine(from, { x, y }, m_scale.IsOne() ? 0 : 1,
        [&](int64_t px, int64_t py) { FillLine(px, py, px + 1, py + 1, true, true, pixel); });
}

// A wide pen as a square of Width pixels swept along the line, the end point left out as always.
void TCanvas::ThickLine(TPoint from, TPoint to, uint32_t pixel)
{
    // A width of 3 covers one pixel either side of the point; a width of 4 covers two before it
    // and one after. The sweep is widened by w because a square can reach into the clip from a
    // point outside it.
    const int64_t w = m_pen.Width(), half = w / 2;
    SweepLine(from, to, w, [&](int64_t px, int64_t py) {
        FillClipped(px - half, py - half, px - half + w, py - half + w, pixel);
    });
}

// Calls plot for every point of the line but the last, in order. Point k lies k steps along the
// longer axis and round(k * minor / major) along the shorter one, worked out directly for each k, so
// only the steps that can reach the clip (widened by `grow`) are visited, whatever the coordinates.
template <class Plot> void TCanvas::SweepLine(TPoint from, TPoint to, int64_t grow, Plot plot)
{
    // Differences between ints can approach 2^32, so twice the product of two of them can exceed
    // 64 bits.
    __extension__ using Wide = __int128;
    const int64_t adx = std::llabs(int64_t { to.X } - from.X), ady = std::llabs(int64_t { to.Y } - from.Y);
    const bool xMajor = adx >= ady;
    const int64_t steps = std::max(adx, ady), minor = std::min(adx, ady);
    // A line without length draws nothing, and the division below needs steps above zero.
    if (steps == 0)
        return;
    const int64_t m0 = xMajor ? from.X : from.Y, n0 = xMajor ? from.Y : from.X;
    const int64_t sm = (xMajor ? to.X > from.X : to.Y > from.Y) ? 1 : -1;
    const int64_t sn = (xMajor ? to.Y > from.Y : to.X > from.X) ? 1 : -1;
    const int64_t lo
        = (xMajor ? int64_t { m_clip.Left } - m_origin.X : int64_t { m_clip.Top } - m_origin.Y) - grow;
    const int64_t hi
        = (xMajor ? int64_t { m_clip.Right } - m_origin.X : int64_t { m_clip.Bottom } - m_origin.Y) + grow;
    // Solves lo <= m0 + sm * k < hi for k. Running down from 10 with lo 0 and hi 5, the first k is
    // 10 - 5 + 1 = 6, which is position 4. Only the longer axis is limited here; plot clips the
    // other.
    const int64_t first = std::max<int64_t>(sm > 0 ? lo - m0 : m0 - hi + 1, 0);
    const int64_t last = std::min(sm > 0 ? hi - m0 : m0 - lo + 1, steps);
    for (int64_t k = first; k < last; ++k) {
        // Adding steps before dividing by twice steps rounds to nearest, halves up. From (0,0) to
        // (4,2) the points are (0,0), (1,1), (2,1) and (3,2).
        const auto along = static_cast<int64_t>((Wide { 2 } * k * minor + steps) / (Wide { 2 } * steps));
        const int64_t m = m0 + sm * k, n = n0 + sn * along;
        if (xMajor)
            plot(m, n);
        else
            plot(n, m);
    }
}

void TCanvas::FillRect(const TRect& r)
{
    Ready();
    FillClipped(r.Left, r.Top, r.Right, r.Bottom, m_brush.Pixel());
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    Ready();
    if (right <= left || bottom <= top)
        return;
    const uint32_t pen = m_pen.Pixel();
    if (!m_scale.IsOne()) { // the pen's rings, each a line, and the brush inside them
        TRect inside = DeviceRect({ left, top, right, bottom });
        for (int ring = 0; ring < m_pen.Width() && !inside.IsEmpty(); ++ring)
            inside = FrameRing({ left, top, right, bottom }, ring, pen, pen);
        if (m_brush.Style() != TBrushStyle::bsClear)
            FillDevice(inside, m_brush.Pixel());
        return;
    }
    const int64_t l = left, t = top, r = right, b = bottom;
    const int64_t w = std::min<int64_t>({ m_pen.Width(), (r - l + 1) / 2, (b - t + 1) / 2 });
    if (m_brush.Style() != TBrushStyle::bsClear)
        FillClipped(l + w, t + w, r - w, b - w, m_brush.Pixel());
    FillClipped(l, t, r, t + w, pen); // top
    FillClipped(l, b - w, r, b, pen); // bottom
    FillClipped(l, t + w, l + w, b - w, pen); // left
    FillClipped(r - w, t + w, r, b - w, pen); // right
}

void TCanvas::TextOut(int x, int y, std::string_view utf8)
{
    TextOut(x, y, FromUtf8(utf8));
}

namespace {

// The font's height at a scale, its sign (em or cell height) kept; 0 is the default em size.
int ScaledHeight(int height, const TDeviceScale& scale)
{
    if (scale.IsOne())
        return height;
    constexpr int kDefaultEm = 13;
    const int64_t size = scale.Edge(height == 0 ? kDefaultEm : std::abs(int64_t { height }));
    const int limited = static_cast<int>(std::min<int64_t>(size, 1 << 16));
    return height > 0 ? limited : -limited;
}

const TFontFace& FaceAt(const TFont& font, const TDeviceScale& scale)
{
    return TFontFace::Get(font.Name(), ScaledHeight(font.Height(), scale), font.Bold());
}

// A length of the scaled font, in logical pixels.
int Logical(int deviceLength, const TDeviceScale& scale)
{
    if (scale.IsOne())
        return deviceLength;
    return static_cast<int>(Floor(deviceLength / scale.Value() + 0.5));
}

} // namespace

const TFontFace& TCanvas::DeviceFace() const
{
    return FaceAt(m_font, m_scale);
}

void TCanvas::TextOut(int x, int y, std::u32string_view text)
{
    Ready();
    if (m_clip.IsEmpty())
        return;
    const uint32_t pixel = PixelOf(m_font.Color());
    // The glyphs of the scaled font from the device pixel of (x, y): sharp at every scale.
    const int64_t dx = m_scale.Edge(Near(int64_t { x } + m_origin.X)),
                  dy = m_scale.Edge(Near(int64_t { y } + m_origin.Y));
    DeviceFace().ForEachGlyph(text, dx, dy, [&](const TCoverageMask& mask) { BlendDevice(mask, pixel); });
}

void TCanvas::BlendMask(const TCoverageMask& mask, uint32_t pixel)
{
    Ready();
    TCoverageMask device = mask;
    device.Left = m_scale.Edge(Near(mask.Left + m_origin.X));
    device.Top = m_scale.Edge(Near(mask.Top + m_origin.Y));
    BlendDevice(device, pixel);
}

void TCanvas::BlendDevice(const TCoverageMask& mask, uint32_t pixel)
{
    int64_t x0 = mask.Left, y0 = mask.Top, x1 = mask.Left + mask.Width, y1 = mask.Top + mask.Height;
    if (!mask.Alpha || !ClipDevice(x0, y0, x1, y1))
        return;
    const int64_t left = mask.Left, top = mask.Top;
    TBlendCache& blends = TBlendCache::ForThisThread();
    for (int64_t sy = y0; sy < y1; ++sy) {
        const uint8_t* coverage = mask.Alpha + (sy - top) * mask.Width;
        uint32_t* row = m_surface.Row(static_cast<int>(sy));
        for (int64_t sx = x0; sx < x1; ++sx) {
            const int alpha = coverage[sx - left];
            if (alpha == 255)
                row[sx] = pixel;
            else if (alpha != 0)
                row[sx] = blends.Blend(row[sx], pixel, alpha);
        }
    }
}

int TCanvas::TextWidth(std::string_view utf8)
{
    return TextWidth(FromUtf8(utf8));
}

int TCanvas::TextWidth(std::u32string_view text)
{
    const TDeviceScale scale = MeasureScale();
    return Logical(FaceAt(m_font, scale).TextWidth(text), scale);
}

int TCanvas::TextHeight()
{
    const TDeviceScale scale = MeasureScale();
    return Logical(FaceAt(m_font, scale).LineHeight(), scale);
}

TColor TCanvas::Pixel(int x, int y)
{
    Ready();
    const int64_t sx = m_scale.Edge(Near(int64_t { x } + m_origin.X)),
                  sy = m_scale.Edge(Near(int64_t { y } + m_origin.Y));
    if (sx < 0 || sy < 0 || sx >= m_surface.Width || sy >= m_surface.Height)
        return clBlack;
    return ColorOfPixel(m_surface.At(static_cast<int>(sx), static_cast<int>(sy)));
}

} // namespace vorn
