#pragma once

// Which cell comes nearest a colour: the one a pasted colour moves the keyboard to. Distance is the
// squared difference of the three 8-bit channels, summed (plain RGB, unweighted); of cells equally near,
// the lowest index wins. Standard library only, like the grid model.

#include <vorn/picker/ColorGrid.h>
#include <vorn/toolkit/base/Export.h>

#include <cstdint>
#include <span>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The squared distance between two colours 0x00BBGGRR.
constexpr int32_t ColorDistance(int32_t a, int32_t b)
{
    int32_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t d = (a >> shift & 0xFF) - (b >> shift & 0xFF);
        sum += d * d;
    }
    return sum;
}

/// The grid's cell nearest `color`. The channels add up independently, so each takes its nearest level
/// (the lower of two equally near), which is the cell of least distance and, among equals, of least index.
uint16_t NearestGridCell(const TGridParams& p, int32_t color);

/// The index of the colour nearest `color` in a list; 0 for an empty list.
size_t NearestListColor(std::span<const int32_t> colors, int32_t color);

} // namespace vorn
VORN_EXPORTS_END
