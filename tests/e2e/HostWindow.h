#pragma once

// The picker host's window (examples/host) as the tests drive it: where its parts are, and its hint
// as the toolkit draws it headless, to compare a window system's popup with.

#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>
#include <vorn/toolkit/window/HintWindow.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

constexpr const char* kHostTitle = "Picker host";
// Cell 343 of the picker at (10, 10): red level 7, green 2, blue 5, at its column 23 and row 5.
constexpr int kHostCellX = 10 + 4 + 23 * 10 + 5, kHostCellY = 10 + 4 + 5 * 10 + 5;
constexpr uint32_t kHostCellRRGGBB = 0xFF80D8;
constexpr const char* kHostCellHint = "#FF80D8\nred 255, green 128, blue 216";
constexpr int kHostSwatchX = 80 + 30, kHostSwatchY = 105 + 16;
constexpr int kHostPickButtonX = 310 + 60, kHostPickButtonY = 109 + 12;

/// The popup with `text`, 0x00RRGGBB row by row, and its size.
inline std::vector<uint32_t> HeadlessHint(const std::string& text, int& width, int& height)
{
    vorn::THeadlessBackend backend;
    vorn::TApplication application(backend);
    vorn::TForm& parent = application.CreateForm<vorn::TForm>();
    parent.Show();
    vorn::THintWindow hint(parent);
    hint.ShowText(text, { 0, 0 });
    application.ProcessMessages();
    const auto& state = backend.WindowState(hint.WindowId());
    width = state.Width;
    height = state.Height;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(backend.Pixel(hint.WindowId(), x, y));
    return pixels;
}

}
