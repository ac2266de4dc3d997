// The whole program's window: a full repaint (every control, every text) and the repaint a click on a cell
// causes, each against one fill of the window's framebuffer.

#include "demo/Unit1.h"
#include "toolkit/backend/headless/HeadlessBackend.h"
#include "toolkit/window/Application.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// The real main window, shown and painted once, with its module globals set as the program has them.
struct TForm1Window {
    TForm1Window()
    {
        app.CreateForm(&Form1);
        Form1->Show();
        app.ProcessMessages();
        backend.ClearPresented(Id());
    }
    int Id() const { return Form1->WindowId(); }
    size_t FramebufferBytes() const
    {
        return static_cast<size_t>(Form1->ClientWidth()) * static_cast<size_t>(Form1->ClientHeight())
            * sizeof(uint32_t);
    }
    int64_t PresentedPixels() const
    {
        int64_t pixels = 0;
        for (const TRect& r : backend.PresentedRects(Id()))
            pixels += int64_t { r.Width() } * r.Height();
        return pixels;
    }

    THeadlessBackend backend;
    TApplication app { backend };
};

void FullRepaint(benchmark::State& state)
{
    TForm1Window window;
    for (auto _ : state) {
        Form1->InvalidateWindowRect({ 0, 0, Form1->ClientWidth(), Form1->ClientHeight() });
        window.app.ProcessMessages();
        window.backend.ClearPresented(window.Id());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(window.FramebufferBytes()));
}
BENCHMARK(FullRepaint);

// Alternating between two cells, so every click changes the swatch's colour.
void SwatchClick(benchmark::State& state)
{
    TForm1Window window;
    const int cellX[2] = { 25, 35 }, cellY = 15; // cells 1 and 2 of the picker at (10, 10)
    window.backend.Click(window.Id(), TMouseButton::mbLeft, cellX[0], cellY);
    window.app.ProcessMessages();
    const int64_t presented = window.PresentedPixels();
    if (SelectedColor != Picker->Grid().table->at(1)) {
        state.SkipWithError("the click did not select cell 1");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        window.backend.Click(window.Id(), TMouseButton::mbLeft, cellX[++n & 1], cellY);
        window.app.ProcessMessages();
        window.backend.ClearPresented(window.Id());
    }
    state.counters["presented_pixels"] = static_cast<double>(presented);
}
BENCHMARK(SwatchClick);

void FillWindow(benchmark::State& state)
{
    TForm1Window window;
    const TSurface& surface = Form1->Surface();
    for (auto _ : state) {
        std::memset(surface.Pixels, 0x5A, window.FramebufferBytes());
        benchmark::DoNotOptimize(surface.Pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(window.FramebufferBytes()));
    state.counters["window_pixels"] = static_cast<double>(window.FramebufferBytes() / sizeof(uint32_t));
}
BENCHMARK(FillWindow);

} // namespace
