#include "toolkit/window/UpdateRegion.h"

#include <utility>

void TUpdateRegion::Add(TRect r)
{
    if (r.IsEmpty())
        return;
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = m_rects.begin(); it != m_rects.end(); ++it) {
            if (it->Contains(r))
                return;
            if (it->Intersects(r)) {
                r = r.Union(*it);
                m_rects.erase(it);
                merged = true;
                break;
            }
        }
    }
    m_rects.push_back(r);
}

std::vector<TRect> TUpdateRegion::Take()
{
    std::vector<TRect> rects = std::move(m_rects);
    m_rects.clear();
    return rects;
}
