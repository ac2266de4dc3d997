#pragma once

#include <vorn/toolkit/base/Export.h>

#include <array>
#include <cstddef>
#include <cstdint>

VORN_EXPORTS_BEGIN
namespace vorn {

/// One framebuffer pixel blended towards another by a coverage of 0 to 255, channel by channel:
/// d + (s - d) * alpha / 255, rounded towards zero.
inline uint32_t BlendPixel(uint32_t dst, uint32_t src, int alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((dst >> shift) & 0xFF), s = static_cast<int>((src >> shift) & 0xFF);
        out |= static_cast<uint32_t>(d + (s - d) * alpha / 255) << shift;
    }
    return out;
}

/// BlendPixel's results by coverage for the few pairs of background and ink that text is drawn
/// with: the edges of nearly every glyph fall on a plain background, so most blends are one look-up.
/// A background becomes a table once it has been met several times in a row; any other pixel is
/// blended as it comes. The results are BlendPixel's, bit for bit.
class TBlendCache {
public:
    TBlendCache() = default;
    TBlendCache(const TBlendCache&) = delete; // it points into itself
    TBlendCache& operator=(const TBlendCache&) = delete;

    uint32_t Blend(uint32_t dst, uint32_t src, int alpha)
    {
        if (dst == m_current->Dst && src == m_current->Src)
            return m_current->Table[static_cast<std::size_t>(alpha)];
        return Miss(dst, src, alpha);
    }

    /// The calling thread's: a canvas draws on the thread that owns its window.
    static TBlendCache& ForThisThread();

private:
    struct TEntry {
        uint32_t Dst = 0, Src = 0;
        bool Used = false;
        std::array<uint32_t, 256> Table {};
    };
    static constexpr int kTables = 4;
    static constexpr int kMeetingsForTable = 8;

    uint32_t Miss(uint32_t dst, uint32_t src, int alpha);

    std::array<TEntry, kTables> m_entries {};
    // Black on black, whose blends are all black: right as it stands, so the look-up needs no check.
    TEntry m_black;
    TEntry* m_current = &m_black;
    int m_next = 0; // the entry the next table replaces
    uint32_t m_candidateDst = 0, m_candidateSrc = 0;
    int m_meetings = 0;
};

} // namespace vorn
VORN_EXPORTS_END
