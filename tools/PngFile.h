#pragma once

#include <cstdint>
#include <functional>

/// Writes an 8-bit RGB or RGBA PNG; `pixel(x, y)` gives 0xAARRGGBB (alpha used only with `alpha`).
bool WritePng(const char* path, int width, int height, const std::function<uint32_t(int x, int y)>& pixel,
    bool alpha = false);
