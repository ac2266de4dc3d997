#pragma once

// The demo's main window as the end-to-end tests see it on any window system: where its
// controls are, and its picture compared with the one the headless backend draws for the same
// input (the snapshot tool).

#include "tests/e2e/Harness.h"
#include "tests/e2e/Snapshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace e2e {

inline constexpr const char* kTitle = "vornColorPicker";
inline constexpr int kClientWidth = 700, kClientHeight = 725;
inline constexpr uint32_t kFace = 0xC0C0C0, kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x808080;

inline constexpr int kPickerLeft = 10, kPickerTop = 10;
inline constexpr TArea kSwatch { 392, 512, 249, 65 };
inline constexpr TArea kWholeWindow { 0, 0, kClientWidth, kClientHeight };
// Everything the picker can cover at any setting, and nothing of the panel: its largest extent is
// 661 x 101 across the top or 101 x 661 down the left, and the panel starts at x = 280, y = 216.
inline constexpr TArea kPickerRegions[] = { { 0, 0, kClientWidth, 210 }, { 0, 0, 270, kClientHeight } };

// Centres of the panel's controls, as a user aims.
inline constexpr int kVertical[] = { 536 + 48, 256 + 16 };
inline constexpr int kEightColours[] = { 536 + 48, 312 + 16 };
inline constexpr int kEdit4[] = { 392 + 60, 328 + 12 };
inline constexpr int kOwnPalette[] = { 392 + 6, 432 + 8 };
inline constexpr int kNeutral[] = { 150, 650 }; // window background, away from every control

// A spot inside the swatch's frame.
inline constexpr int kSwatchInside[] = { kSwatch.Left + kSwatch.Width / 2, kSwatch.Top + kSwatch.Height / 2 };

// Clicks on cells, relative to the picker, and the colour each puts in the swatch.
struct TCellClick {
    TButton Button;
    int X, Y;
    uint32_t Rgb;
    const char* What;
};
inline constexpr TCellClick kCellClicks[] = {
    { TButton::Left, 15, 5, 0x500000, "cell 1, left" },
    { TButton::Right, 5, 15, 0x000050, "cell 64, right" },
    { TButton::Middle, 269, 59, 0x80A0D8, "cell 346 (red 2, green 3, blue 5), middle" },
    { TButton::Left, 14, 14, 0x500050, "cell 65 from an inner grid crossing, left" },
    { TButton::Right, 643, 83, 0xFFFFFF, "cell 511 from its last point, right" },
};

// Polls the screen's client area until it shows the expected picture in every area; the
// differences if it never does.
inline std::string WaitForPicture(const std::function<TImage()>& screen, const TImage& expected,
    std::initializer_list<TArea> areas, int timeoutMs = 5000)
{
    if (expected.Width != kClientWidth || expected.Height != kClientHeight)
        return "no expected picture";
    const double end = NowMs() + timeoutMs;
    std::string differences;
    do {
        const TImage shown = screen();
        differences.clear();
        if (shown.Pixels.size() != expected.Pixels.size())
            differences = "no screenshot";
        else
            for (const TArea& area : areas)
                differences += Differences(shown, expected, area);
        if (differences.empty())
            return differences;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (NowMs() < end);
    return differences;
}

// The client area on screen (from `screen`) is what the headless backend draws after the same
// actions, in every area.
inline void ExpectScreenIsHeadless(const std::function<TImage()>& screen,
    const std::vector<std::string>& actions, std::initializer_list<TArea> areas)
{
#ifdef SNAPSHOT_PATH
    const TImage expected = Headless(actions);
    EXPECT_EQ(WaitForPicture(screen, expected, areas), "") << "the screen is not the headless picture";
#else
    (void)screen;
    (void)actions;
    (void)areas;
    GTEST_SKIP() << "built without the snapshot tool";
#endif
}

}
