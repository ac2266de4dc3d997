#pragma once

#include "toolkit/graphics/Geometry.h"

#include <vector>

/// A set of window rectangles still to be painted or presented. Overlapping rectangles merge, so
/// an area is handled once per cycle.
class TUpdateRegion {
public:
    /// Adds r; an empty rectangle is ignored, one inside the region changes nothing.
    void Add(TRect r);
    bool Empty() const { return m_rects.empty(); }
    const std::vector<TRect>& Rects() const { return m_rects; }
    void Clear() { m_rects.clear(); }
    /// The rectangles, leaving the region empty.
    std::vector<TRect> Take();

private:
    std::vector<TRect> m_rects;
};
