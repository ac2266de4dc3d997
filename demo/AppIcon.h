#pragma once

#include <cstdint>
#include <vector>

constexpr int kAppIconSize = 32;
/// The program's icon, 32 x 32 in the 16 classic colours, as 0xAARRGGBB pixels row after row.
std::vector<uint32_t> AppIconPixels();
