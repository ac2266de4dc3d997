/*
 * Handles blends that miss the current table: another stored table is tried first, then the pixel
 * is blended directly until its pair has missed often enough to earn a table.
 */
#include <vorn/toolkit/graphics/BlendCache.h>

namespace vorn {

TBlendCache& TBlendCache::ForThisThread()
{
    static thread_local TBlendCache cache;
    return cache;
}

uint32_t TBlendCache::Miss(uint32_t dst, uint32_t src, int alpha)
{
    for (TEntry& e : m_entries)
        if (e.Used && e.Dst == dst && e.Src == src) {
            m_current = &e;
            return e.Table[static_cast<std::size_t>(alpha)];
        }
    // A glyph's edge over another's ink, or over a picture, is blended once and forgotten.
    if (dst != m_candidateDst || src != m_candidateSrc) {
        m_candidateDst = dst;
        m_candidateSrc = src;
        m_meetings = 0;
    }
    // Seven misses blend directly and the eighth builds the table; hits on stored tables in
    // between leave the count alone.
    if (++m_meetings < kMeetingsForTable)
        return BlendPixel(dst, src, alpha);
    TEntry& e = m_entries[static_cast<std::size_t>(m_next)];
    // Replacement goes round in turn, so a fifth table overwrites the first.
    m_next = (m_next + 1) % kTables;
    e.Dst = dst;
    e.Src = src;
    e.Used = true;
    for (int a = 0; a < 256; ++a)
        e.Table[static_cast<std::size_t>(a)] = BlendPixel(dst, src, a);
    m_current = &e;
    m_meetings = 0;
    return e.Table[static_cast<std::size_t>(alpha)];
}

} // namespace vorn
