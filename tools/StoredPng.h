#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// An 8-bit RGBA PNG file's bytes, its image data in uncompressed deflate blocks: a few kilobytes
/// more than a compressed one for an icon, and no library needed to write it. `pixel(x, y)` gives
/// 0xAARRGGBB; width and height are at least 1.
std::string StoredPng(int width, int height, const std::function<uint32_t(int x, int y)>& pixel);
