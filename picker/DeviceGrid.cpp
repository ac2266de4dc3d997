#include <vorn/picker/DeviceGrid.h>

#include <algorithm>
#include <vector>

namespace vorn {

namespace {

// Where the grid's lines lie along one axis, in device pixels: line c from Start[c], LineWidth wide.
// An inner line starts at its logical pixel's first device pixel, so what its pixel has beyond the
// line shows the cell after it, which a click there selects. The outer lines keep to the side of
// their pixel that faces the grid: what their pixel has beyond them shows the bevel, which a click
// there finds too. Neither outer line leaves the control.
std::vector<int> LineStarts(TCanvas& canvas, bool vertical, int length, int border, int pitch, int count)
{
    const auto edge = [&](int v) {
        const TRect d = canvas.DeviceRect(vertical ? TRect { 0, v, 0, v } : TRect { v, 0, v, 0 });
        return vertical ? d.Top : d.Left;
    };
    const int w = canvas.DeviceScale().LineWidth(), first = edge(0), last = edge(length);
    std::vector<int> starts(static_cast<size_t>(count) + 1);
    for (int c = 0; c <= count; ++c)
        starts[static_cast<size_t>(c)] = edge(border + c * pitch);
    starts.front() = std::max(first, edge(border + 1) - w);
    starts.back() = std::min(starts.back(), last - w);
    return starts;
}

} // namespace

bool PaintDeviceGrid(TCanvas& canvas, const TGridShape& s, uint32_t light, uint32_t dark,
    const std::function<uint32_t(int column, int row)>& cell)
{
    const TRect outer = canvas.DeviceRect({ 0, 0, s.W, s.H });
    const TDeviceScale& scale = canvas.DeviceScale();
    if (scale.Whole() || s.border < 0 || s.pitch < 1 || s.columns < 1 || s.rows < 1
        || s.W != 2 * s.border + s.columns * s.pitch + 1 || s.H != 2 * s.border + s.rows * s.pitch + 1)
        return false;
    const int w = scale.LineWidth();
    const std::vector<int> xs = LineStarts(canvas, false, s.W, s.border, s.pitch, s.columns);
    const std::vector<int> ys = LineStarts(canvas, true, s.H, s.border, s.pitch, s.rows);
    const TRect grid { xs.front(), ys.front(), xs.back() + w, ys.back() + w };
    // The bevel: as many rings of LineWidth as fill the widest side up to the grid; the grid covers
    // whatever of the inner rings reaches further on the other sides.
    if (s.border > 0) {
        const int band = std::max({ grid.Left - outer.Left, grid.Top - outer.Top, outer.Right - grid.Right,
            outer.Bottom - grid.Bottom });
        for (int ring = 0; ring * w < band; ++ring)
            canvas.FrameRing({ 0, 0, s.W, s.H }, ring, light, dark, true);
    }
    // A row of cells is one device row, its vertical lines included, copied to each of its device rows.
    const uint32_t black = PixelOf(clBlack);
    static thread_local std::vector<uint32_t> line;
    line.assign(static_cast<size_t>(std::max(0, grid.Width())), black);
    for (int row = 0; row < s.rows; ++row) {
        for (int column = 0; column < s.columns; ++column) {
            const auto from = static_cast<size_t>(xs[static_cast<size_t>(column)] + w - grid.Left);
            const auto to = static_cast<size_t>(std::max(xs[static_cast<size_t>(column) + 1] - grid.Left, 0));
            if (from < to)
                std::fill(line.begin() + static_cast<std::ptrdiff_t>(from),
                    line.begin() + static_cast<std::ptrdiff_t>(to), cell(column, row));
        }
        const int top = ys[static_cast<size_t>(row)] + w;
        canvas.CopyDevice(grid.Left, top, ys[static_cast<size_t>(row) + 1] - top, line);
    }
    for (const int y : ys)
        canvas.FillDevice({ grid.Left, y, grid.Right, y + w }, black);
    return true;
}

} // namespace vorn
