/*
 * Integer points, sizes and rectangles as plain values usable in constant expressions. Rectangles
 * are half-open, so neighbours can share an edge without sharing a pixel. Intersect may return
 * inverted edges instead of a special empty value, and Intersects and Union rely on IsEmpty to
 * recognise them.
 */
#pragma once

#include <vorn/toolkit/base/Export.h>

#include <algorithm>
#include <cstdint>

VORN_EXPORTS_BEGIN
namespace vorn {

struct TPoint {
    int X = 0, Y = 0;
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int Width = 0, Height = 0;
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// x in [Left, Right), y in [Top, Bottom): the four numbers FillRect takes.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    static constexpr TRect FromSize(int left, int top, int width, int height)
    {
        return { left, top, left + width, top + height };
    }
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    constexpr bool Contains(const TRect& o) const
    {
        // Compares edges only, so an empty rectangle counts as contained when its edges lie within
        // these.
        return o.Left >= Left && o.Right <= Right && o.Top >= Top && o.Bottom <= Bottom;
    }
    constexpr bool Intersects(const TRect& o) const { return !Intersect(o).IsEmpty(); }
    constexpr TRect Intersect(const TRect& o) const
    {
        // Rectangles apart give inverted edges: {0, 0, 10, 10} and {20, 0, 30, 10} give {20, 0,
        // 10, 10}, of width -10.
        return { std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
            std::min(Bottom, o.Bottom) };
    }
    /// The smallest rectangle holding both; an empty side does not count.
    constexpr TRect Union(const TRect& o) const
    {
        // Without the two tests, an empty {0, 0, 0, 0} would stretch the union with {50, 50, 60,
        // 60} to the origin.
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return { std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right),
            std::max(Bottom, o.Bottom) };
    }
    constexpr TRect Offset(int dx, int dy) const { return { Left + dx, Top + dy, Right + dx, Bottom + dy }; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};
static_assert(TRect { 0, 0, 649, 89 }.Contains(648, 88) && !TRect { 0, 0, 649, 89 }.Contains(649, 0));

} // namespace vorn
VORN_EXPORTS_END
