#pragma once

// Pictures to compare the screen with: the headless backend's drawing of the same input, through
// the snapshot tool (client coordinates, the tool's syntax), read back from its PNG.

#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#ifdef SNAPSHOT_PATH
#include <png.h>
#endif

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace e2e {

// Half-open, in client coordinates.
struct TArea {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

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
// syntax, client coordinates), in the environment given (VORN_SCALE=2 draws at that scale).
inline TImage Headless(const std::vector<std::string>& actions, const std::vector<std::string>& env = {})
{
    const std::string path = (std::filesystem::temp_directory_path()
        / ("e2e-snapshot-" + std::to_string(getpid()) + "-" + std::to_string(NowMs()) + ".png"))
                                 .string();
    std::vector<std::string> args { path };
    args.insert(args.end(), actions.begin(), actions.end());
    TProgram snapshot("", SNAPSHOT_PATH, args, env);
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

} // namespace e2e
