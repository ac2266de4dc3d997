#pragma once

// The demo's main window as the end-to-end tests see it on any window system: where its
// controls are, and its picture compared with the one the headless backend draws for the same
// input (the snapshot tool).

#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#ifdef SNAPSHOT_PATH
#include <png.h>
#endif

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

// Half-open, in client coordinates.
struct TArea {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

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

struct TImage {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels; // 0x00RRGGBB, row by row

    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)]; }
};

// Where two pictures differ inside an area: a count and the first few places, for a failure message.
inline std::string Differences(const TImage& screen, const TImage& expected, const TArea& area)
{
    int count = 0;
    std::string places;
    for (int y = area.Top; y < area.Top + area.Height; ++y)
        for (int x = area.Left; x < area.Left + area.Width; ++x)
            if (screen.At(x, y) != expected.At(x, y) && ++count <= 5) {
                char place[64];
                std::snprintf(
                    place, sizeof place, " (%d, %d) %06X not %06X", x, y, screen.At(x, y), expected.At(x, y));
                places += place;
            }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ:" + places;
}

#ifdef SNAPSHOT_PATH
inline TImage ReadPng(const std::string& path)
{
    TImage image;
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    png.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    std::vector<uint32_t> pixels(static_cast<size_t>(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return image;
    }
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    image.Width = static_cast<int>(png.width);
    image.Height = static_cast<int>(png.height);
    image.Pixels = std::move(pixels);
    return image;
}

// The client area as the headless backend draws it after the same actions (the snapshot tool's
// syntax, client coordinates).
inline TImage Headless(const std::vector<std::string>& actions)
{
    const std::string path = (std::filesystem::temp_directory_path()
        / ("e2e-snapshot-" + std::to_string(getpid()) + "-" + std::to_string(NowMs()) + ".png"))
                                 .string();
    std::vector<std::string> args { path };
    args.insert(args.end(), actions.begin(), actions.end());
    TProgram snapshot("", SNAPSHOT_PATH, args);
    const std::optional<int> status = snapshot.WaitExit(20000);
    TImage image;
    if (status == 0)
        image = ReadPng(path);
    else
        ADD_FAILURE() << "snapshot failed: " << snapshot.Stderr();
    std::filesystem::remove(path);
    return image;
}
#endif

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
