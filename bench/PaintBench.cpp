// The picker's Paint against the two references that bound it: memset of the same number of bytes (the
// cost of writing them at all) and cairo drawing the same picture (what a developer would reach for).

#include "bench/PickerWindow.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

void PickerPaint(benchmark::State& state, const TPickerShape& shape)
{
    TPickerWindow window(shape);
    for (auto _ : state) {
        window.picker->Setborderlight(0xFFFFFF); // stores the colour and paints the whole picker at once
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(window.Pixels() * sizeof(uint32_t)));
    state.counters["pixels"] = static_cast<double>(window.Pixels());
}

// The same picture on a window of twice the density: four times the pixels, the scale worked out
// once per primitive.
void PickerPaintAtScale2(benchmark::State& state, const TPickerShape& shape)
{
    TPickerWindow window(shape, 2.0);
    for (auto _ : state) {
        window.picker->Setborderlight(0xFFFFFF);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(window.Pixels() * 4);
}

void FillSamePixels(benchmark::State& state, const TPickerShape& shape)
{
    const size_t bytes = TPickerWindow(shape).Pixels() * sizeof(uint32_t);
    std::vector<uint32_t> buffer(bytes / sizeof(uint32_t));
    for (auto _ : state) {
        std::memset(buffer.data(), 0x5A, bytes);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

// The floor inside the framebuffer: memset of each of the picker's rows where it lies in the window. A
// tall picker crosses many more pages and cache lines per pixel than a flat buffer of the same size.
void FillFootprint(benchmark::State& state, const TPickerShape& shape)
{
    TPickerWindow window(shape);
    const TSurface& surface = window.form.Surface();
    const auto bytes = static_cast<size_t>(window.picker->Width()) * sizeof(uint32_t);
    for (auto _ : state) {
        for (int y = 0; y < window.picker->Height(); ++y)
            std::memset(surface.Row(10 + y) + 10, 0x5A, bytes);
        benchmark::DoNotOptimize(surface.Pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(window.Pixels() * sizeof(uint32_t)));
}

void SetSource(cairo_t* cr, int32_t color)
{
    cairo_set_source_rgb(
        cr, (color & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color >> 16 & 0xFF) / 255.0);
}

// The picture as a cairo user draws it: one stroke per bevel colour, a filled rectangle per cell, one stroke
// for the grid. Lines lie on pixel centres, so with antialiasing off they cover exactly the pixels ours do.
void DrawWithCairo(cairo_t* cr, const TvornColorPicker& picker)
{
    const TGridParams& g = picker.Grid();
    const double W = picker.Width(), H = picker.Height(), b = g.border, pitch = g.Csquare;
    SetSource(cr, picker.borderlight());
    for (int i = 0; i < g.border; ++i) {
        cairo_move_to(cr, W - i, i + 0.5); // top row, both corners
        cairo_line_to(cr, i, i + 0.5);
        cairo_move_to(cr, i + 0.5, i); // left column, down to the bottom row
        cairo_line_to(cr, i + 0.5, H - 1 - i);
    }
    cairo_stroke(cr);
    SetSource(cr, picker.borderdark());
    for (int i = 0; i < g.border; ++i) {
        cairo_move_to(cr, i, H - 0.5 - i); // bottom row, both corners
        cairo_line_to(cr, W - i, H - 0.5 - i);
        cairo_move_to(cr, W - 0.5 - i, H - i); // right column, below the top row
        cairo_line_to(cr, W - 0.5 - i, i + 1);
    }
    cairo_stroke(cr);
    const bool vertical = g.direction == Tcolorboxdir::cbVert;
    for (int index = 0; index <= LastCellIndex(g.depth); ++index) {
        const TCellInfo cell = GetCell(g, static_cast<uint16_t>(index));
        SetSource(cr, cell.Color);
        cairo_rectangle(cr, vertical ? cell.Y : cell.X, vertical ? cell.X : cell.Y, pitch, pitch);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (double x = b; x < W - b; x += pitch) {
        cairo_move_to(cr, x + 0.5, b);
        cairo_line_to(cr, x + 0.5, H - b);
    }
    for (double y = b; y < H - b; y += pitch) {
        cairo_move_to(cr, b, y + 0.5);
        cairo_line_to(cr, W - b, y + 0.5);
    }
    cairo_stroke(cr);
}

// cairo draws straight into the window's framebuffer at the picker's place, as a widget drawn with cairo
// would: the same pixels in the same memory as ours, so only the drawing differs.
void PickerPaintCairo(benchmark::State& state, const TPickerShape& shape)
{
    TPickerWindow window(shape);
    const TvornColorPicker& picker = *window.picker;
    const TSurface& fb = window.form.Surface();
    const int stride = fb.Stride * static_cast<int>(sizeof(uint32_t));
    if (cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, fb.Width) != stride) {
        state.SkipWithError("cairo cannot use this framebuffer's rows");
        return;
    }
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(fb.Pixels), CAIRO_FORMAT_RGB24, fb.Width, fb.Height, stride),
        cairo_surface_destroy);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(
        cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    cairo_translate(cr, picker.Left(), picker.Top());

    // Only a comparison of the same picture means anything: ours is on screen; wipe it and let cairo draw.
    std::vector<uint32_t> ours;
    for (int y = 0; y < picker.Height(); ++y)
        for (int x = 0; x < picker.Width(); ++x)
            ours.push_back(std::exchange(fb.Row(picker.Top() + y)[picker.Left() + x], 0u));
    DrawWithCairo(cr, picker);
    cairo_surface_flush(surface.get());
    for (int y = 0, i = 0; y < picker.Height(); ++y)
        for (int x = 0; x < picker.Width(); ++x, ++i)
            if ((window.At(x, y) & 0xFFFFFF) != ours[static_cast<size_t>(i)]) {
                state.SkipWithError(
                    ("cairo's picture differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")")
                        .c_str());
                return;
            }

    for (auto _ : state) {
        DrawWithCairo(cr, picker);
        cairo_surface_flush(surface.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(window.Pixels() * sizeof(uint32_t)));
}

// Each shape's benchmarks run one after the other, so a ratio compares neighbours in time.
[[maybe_unused]] const bool kRegistered = [] {
    for (const TPickerShape& shape : kPickerShapes) {
        const std::string name = shape.name;
        benchmark::RegisterBenchmark(("PickerPaint/" + name).c_str(), PickerPaint, shape);
        benchmark::RegisterBenchmark(("PickerPaintAtScale2/" + name).c_str(), PickerPaintAtScale2, shape);
        benchmark::RegisterBenchmark(("FillSamePixels/" + name).c_str(), FillSamePixels, shape);
        benchmark::RegisterBenchmark(("FillFootprint/" + name).c_str(), FillFootprint, shape);
        benchmark::RegisterBenchmark(("PickerPaintCairo/" + name).c_str(), PickerPaintCairo, shape);
    }
    return true;
}();

} // namespace
