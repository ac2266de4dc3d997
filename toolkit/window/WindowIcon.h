#pragma once

#include <vorn/toolkit/base/Export.h>

#include <cstdint>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A window's icon: side x side pixels 0xAARRGGBB, row after row.
struct TIcon {
    std::vector<uint32_t> Pixels;
    int Side = 0;
};

/// The icon for a window of `scale`: of the sizes 32, 64 and 128, the smallest that holds 32 x scale
/// device pixels, made from `icon` by repeating each of its pixels (nearest neighbour, as the
/// installed icons are), so it stays as crisp as the window. An icon of another side than a divisor
/// of the chosen one is kept as it is.
TIcon IconForScale(const std::vector<uint32_t>& pixels, int side, double scale);

} // namespace vorn
VORN_EXPORTS_END
