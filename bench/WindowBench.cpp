// The whole program's window: a full repaint (every control, every text) and the repaint a click on a cell
// causes, each against one fill of the window's framebuffer.

#include "demo/Unit1.h"
#include <vorn/toolkit/access/AccessibleSnapshot.h>
#include <vorn/toolkit/atspi/AccessibleTree.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace vorn;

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

// One character typed into Edit1 holding state.range(0) characters, at its start, middle or end
// (state.range(1): 0, 1, 2), painted and presented; with state.range(2) the window's accessible
// tree is described and compared with the last one after it, as the accessibility adapter does
// every round while assistive technology is on. Backspace takes it away again outside the timing,
// so every character meets the same length.
void TypeOneCharacter(benchmark::State& state)
{
    TForm1Window window;
    const auto length = static_cast<size_t>(state.range(0));
    const bool accessible = state.range(2) != 0;
    TAccessibleSnapshot snapshot;
    const auto describe = [&] {
        if (accessible)
            benchmark::DoNotOptimize(snapshot.Update(DescribeWindowTree(*Form1)));
    };
    Form1->Edit1->SetText(std::string(length, '7'));
    Form1->Edit1->SetFocus();
    const auto key = [&](TKey k) {
        window.backend.Key(window.Id(), k);
        window.app.ProcessMessages();
    };
    key(TKey::Home);
    Form1->Edit1->SetSelStart(static_cast<int>(length * static_cast<size_t>(state.range(1)) / 2));
    window.app.ProcessMessages();
    describe();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.backend.Type(window.Id(), U"8");
        window.app.ProcessMessages();
        describe();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        key(TKey::Back);
        describe();
        window.backend.ClearPresented(window.Id());
    }
    if (Form1->Edit1->Text().size() != length)
        state.SkipWithError("the edit does not hold what was typed and erased");
    state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(TypeOneCharacter)
    ->ArgNames({ "chars", "at", "accessible" })
    ->ArgsProduct({ { 10 }, { 2 }, { 0, 1 } })
    ->ArgsProduct({ { 4 << 20 }, { 0, 1, 2 }, { 0, 1 } })
    ->UseManualTime();

// The picker turned from horizontal to vertical and back by its speed buttons, as a user does it:
// the pixels handed to the backend per turn against the pixels that really changed on screen.
void DirectionToggle(benchmark::State& state)
{
    TForm1Window window;
    const TSurface& surface = Form1->Surface();
    const auto press = [&](const TControl* button) {
        window.backend.Click(window.Id(), TMouseButton::mbLeft, button->Left() + 5, button->Top() + 5);
        window.app.ProcessMessages();
    };
    const std::vector<uint32_t> before(surface.Pixels, surface.Pixels + surface.Height * surface.Stride);
    press(Form1->SpeedButton2);
    if (Picker->direction() != Tcolorboxdir::cbVert) {
        state.SkipWithError("the vertical button did not turn the picker");
        return;
    }
    const int64_t presented = window.PresentedPixels();
    int64_t changed = 0;
    for (int y = 0; y < surface.Height; ++y)
        for (int x = 0; x < surface.Width; ++x) {
            const size_t at = static_cast<size_t>(y * surface.Stride + x);
            changed += before[at] != surface.Pixels[at];
        }
    for (auto _ : state) {
        press(Form1->SpeedButton1);
        press(Form1->SpeedButton2);
        window.backend.ClearPresented(window.Id());
    }
    state.counters["presented_pixels"] = static_cast<double>(presented);
    state.counters["changed_pixels"] = static_cast<double>(changed);
}
BENCHMARK(DirectionToggle);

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
