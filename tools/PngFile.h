#pragma once

#include <cstdint>
#include <functional>
#include <vector>

/// Writes an 8-bit RGB or RGBA PNG; `pixel(x, y)` gives 0xAARRGGBB (alpha used only with `alpha`).
bool WritePng(const char* path, int width, int height, const std::function<uint32_t(int x, int y)>& pixel,
    bool alpha = false);

/// A PNG file's pixels as 0x00RRGGBB, row by row, with its size; empty when it cannot be read.
struct TPngPixels {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
};
TPngPixels ReadPng(const char* path);
