#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/graphics/Geometry.h>

#include <cstddef>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A set of window rectangles still to be painted or presented, kept disjoint so an area is
/// handled once per cycle. Two rectangles become their bounding box only when it is not much
/// larger than what they cover: a control that moves or turns (a wide strip becoming a tall one)
/// repaints its old and its new place, not the square around both.
class TUpdateRegion {
public:
    /// Adds r; an empty rectangle is ignored, one inside the region changes nothing.
    void Add(TRect r);
    bool Empty() const { return m_rects.empty(); }
    const std::vector<TRect>& Rects() const { return m_rects; }
    void Clear() { m_rects.clear(); }
    /// The rectangles, leaving the region empty.
    std::vector<TRect> Take();

    /// Two rectangles merge when their bounding box is at most this many quarters of the pixels
    /// they cover together. Each rectangle costs a paint pass and a present request of its own,
    /// worth a few pixels; a quarter more pixels is cheaper than a second pass, four times more is not.
    static constexpr int64_t kMergeQuarters = 5;
    /// More rectangles than this and the closest ones merge whatever they cost: past a handful a
    /// request per rectangle costs more than the pixels saved.
    static constexpr size_t kMaxRects = 16;

private:
    /// Adds r, already known not to be covered, to a region it may overlap.
    void Insert(TRect r);
    /// Whether `box` overlaps a rectangle of the region without holding all of it.
    bool CutsAcross(const TRect& box) const;
    /// Merges the pair that wastes the fewest pixels, absorbing whatever the box then overlaps.
    void MergeClosestPair();

    std::vector<TRect> m_rects;
};

} // namespace vorn
VORN_EXPORTS_END
