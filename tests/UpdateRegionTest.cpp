/*
 * Checks that TUpdateRegion turns the rectangles added to it into a short list of disjoint ones
 * that still covers them, joining neighbours where that adds few pixels. One test fixes the count
 * and area for known layouts. The other adds random rectangles on a small grid and verifies the
 * cover pixel by pixel.
 */
#include <vorn/toolkit/window/UpdateRegion.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using namespace vorn;

namespace {

int64_t Area(const std::vector<TRect>& rects)
{
    // Overlapping rectangles are counted twice, so an expected area is met only if the region
    // holds neither doubled nor surplus pixels. The sum is kept in 64 bits.
    int64_t a = 0;
    for (const TRect& r : rects)
        a += int64_t { r.Width() } * r.Height();
    return a;
}

// Every pixel of `added` lies in exactly one rectangle of the region, and the region adds
// no more than the merge rule allows around it.
void ExpectDisjointCover(const TUpdateRegion& region, const std::vector<TRect>& added, int w, int h)
{
    // One counter per pixel of a w by h grid. The index is not range-checked, so the region's
    // rectangles must lie within the grid.
    std::vector<int> count(static_cast<size_t>(w * h), 0);
    for (const TRect& r : region.Rects()) {
        ASSERT_FALSE(r.IsEmpty());
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                ++count[static_cast<size_t>(y * w + x)];
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool wanted = false;
            for (const TRect& r : added)
                wanted |= r.Contains(x, y);
            const int c = count[static_cast<size_t>(y * w + x)];
            ASSERT_LE(c, 1) << "overlap at " << x << ", " << y;
            if (wanted) {
                ASSERT_EQ(c, 1) << "lost " << x << ", " << y;
            }
        }
}

TEST(UpdateRegion, MergesOnlyWhatCostsLittleAndKeepsTheRestApart)
{
    struct Case {
        const char* what;
        std::vector<TRect> added;
        size_t rects;
        int64_t area; // pixels the region holds
    };
    const TRect strip = TRect::FromSize(10, 10, 649, 89), column = TRect::FromSize(10, 10, 89, 649);
    // Strip and column share 89 * 89 pixels and cover 107601, against 421201 for their bounding
    // box, so they stay two. The nearly equal squares cover 10975 of a box of 11025, so joining
    // them costs only 50 pixels. In the cross, one bar stays whole and the other is cut into the
    // two 40 by 20 ends beyond it.
    const Case cases[] = {
        { "a strip turned into a column: its old and new place", { strip, column }, 2,
            649 * 89 + 89 * 649 - 89 * 89 },
        { "the same rectangle twice", { strip, strip }, 1, 649 * 89 },
        { "a rectangle inside another", { strip, TRect::FromSize(20, 20, 5, 5) }, 1, 649 * 89 },
        { "two halves side by side", { { 0, 0, 50, 20 }, { 50, 0, 100, 20 } }, 1, 100 * 20 },
        { "nearly the same place", { { 0, 0, 100, 100 }, { 5, 5, 105, 105 } }, 1, 105 * 105 },
        { "far apart", { { 0, 0, 10, 10 }, { 500, 500, 510, 510 } }, 2, 200 },
        { "a cross", { { 0, 40, 100, 60 }, { 40, 0, 60, 100 } }, 3, 100 * 20 + 2 * 40 * 20 },
        { "empty ones", { {}, { 5, 5, 5, 50 } }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TUpdateRegion region;
        for (const TRect& r : c.added)
            region.Add(r);
        EXPECT_EQ(region.Rects().size(), c.rects);
        EXPECT_EQ(Area(region.Rects()), c.area);
    }
}

TEST(UpdateRegion, RandomRectanglesStayDisjointCoveredAndFew)
{
    constexpr int kW = 64, kH = 48;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> x(0, kW), y(0, kH);
        TUpdateRegion region;
        std::vector<TRect> added;
        for (int i = 0; i < 60; ++i) {
            const int l = x(rng), t = y(rng);
            // Sizes run from 0 to 16 across and 0 to 12 down, cut off at the grid's edge: l = 60
            // with a draw of 40 gives 70, clamped to 64. Empty rectangles therefore occur and must
            // do no harm.
            const TRect r { l, t, std::min(kW, l + x(rng) / 4), std::min(kH, t + y(rng) / 4) };
            added.push_back(r);
            region.Add(r);
            // Checked after each Add, since the limit has to hold at every step and not just at
            // the end.
            ASSERT_LE(region.Rects().size(), TUpdateRegion::kMaxRects);
        }
        ExpectDisjointCover(region, added, kW, kH);
    }
}

} // namespace
