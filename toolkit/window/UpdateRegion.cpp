#include <vorn/toolkit/window/UpdateRegion.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace vorn {

namespace {

int64_t Area(const TRect& r)
{
    return r.IsEmpty() ? 0 : int64_t { r.Width() } * r.Height();
}

// What a merge of a and b would add: pixels inside their bounding box that neither covers.
int64_t Waste(const TRect& a, const TRect& b)
{
    return Area(a.Union(b)) - (Area(a) + Area(b) - Area(a.Intersect(b)));
}

bool WorthMerging(const TRect& a, const TRect& b)
{
    const int64_t covered = Area(a) + Area(b) - Area(a.Intersect(b));
    return Area(a.Union(b)) * 4 <= covered * TUpdateRegion::kMergeQuarters;
}

// The parts of r outside cut (which overlaps it): up to four bands, none overlapping another.
std::vector<TRect> Outside(const TRect& r, const TRect& cut)
{
    const TRect in = r.Intersect(cut);
    std::vector<TRect> parts;
    const TRect candidates[] = {
        { r.Left, r.Top, r.Right, in.Top }, // above
        { r.Left, in.Bottom, r.Right, r.Bottom }, // below
        { r.Left, in.Top, in.Left, in.Bottom }, // left
        { in.Right, in.Top, r.Right, in.Bottom }, // right
    };
    for (const TRect& c : candidates)
        if (!c.IsEmpty())
            parts.push_back(c);
    return parts;
}

} // namespace

void TUpdateRegion::Add(TRect r)
{
    if (r.IsEmpty())
        return;
    Insert(r);
    while (m_rects.size() > kMaxRects)
        MergeClosestPair();
}

void TUpdateRegion::Insert(TRect r)
{
    std::vector<TRect> pending { r };
    while (!pending.empty()) {
        TRect p = pending.back();
        pending.pop_back();
        bool placed = false;
        for (size_t i = 0; i < m_rects.size() && !placed;) {
            const TRect e = m_rects[i];
            if (e.Contains(p)) {
                placed = true; // nothing new
            } else if (WorthMerging(e, p) && !CutsAcross(e.Union(p))) {
                // The box may hold rectangles already passed: look at all of them again.
                p = e.Union(p);
                m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else if (e.Intersects(p)) {
                for (const TRect& part : Outside(p, e))
                    pending.push_back(part);
                placed = true;
            } else {
                ++i;
            }
        }
        if (!placed)
            m_rects.push_back(p);
    }
}

bool TUpdateRegion::CutsAcross(const TRect& box) const
{
    // A box that only partly covers another rectangle would be cut up again by it: the pieces
    // could merge back into the same box for ever.
    for (const TRect& r : m_rects)
        if (r.Intersects(box) && !box.Contains(r))
            return true;
    return false;
}

void TUpdateRegion::MergeClosestPair()
{
    size_t best[2] = { 0, 1 };
    int64_t least = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < m_rects.size(); ++i)
        for (size_t j = i + 1; j < m_rects.size(); ++j)
            if (const int64_t w = Waste(m_rects[i], m_rects[j]); w < least) {
                least = w;
                best[0] = i;
                best[1] = j;
            }
    TRect box = m_rects[best[0]].Union(m_rects[best[1]]);
    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(best[1]));
    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(best[0]));
    // The box swallows whatever it overlaps, so the count only falls.
    for (size_t i = 0; i < m_rects.size();) {
        if (m_rects[i].Intersects(box)) {
            box = box.Union(m_rects[i]);
            m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    m_rects.push_back(box);
}

std::vector<TRect> TUpdateRegion::Take()
{
    std::vector<TRect> rects = std::move(m_rects);
    m_rects.clear();
    return rects;
}

} // namespace vorn
