#pragma once

#include <vorn/picker/vornColorpicker.h>

#include <algorithm>
#include <utility>

using namespace vorn;

// What a picker's pixel at (x, y) of its own area should be, worked out from its parameters
// alone, independently of how Paint draws it. Valid while its size follows the size rule.
inline TColor ExpectedPickerPixel(const TvornColorPicker& p, int x, int y)
{
    const int W = p.Width(), H = p.Height(), b = p.border(), s = p.Csquare();
    const int ring = std::min({ x, y, W - 1 - x, H - 1 - y });
    if (ring < b)
        return (y == ring || (x == ring && y != H - 1 - ring)) ? p.borderlight() : p.borderdark();
    if ((x - b) % s == 0 || (y - b) % s == 0)
        return clBlack;
    int column = (x - b) / s, row = (y - b) / s;
    if (p.direction() == Tcolorboxdir::cbVert)
        std::swap(column, row);
    const int L = LevelCount(p.colordepth());
    const int index = column + row * L * L;
    const TLevelTable& t = p.ActiveLevels();
    return t[static_cast<size_t>(index % L)] | t[static_cast<size_t>(index / L % L)] << 8
        | t[static_cast<size_t>(index / (L * L))] << 16;
}
