/*
 * Finds the nearest cell by trying each level or listed colour and replacing the best one on a
 * strictly smaller distance, so ties stay with the lower index.
 */
#include <vorn/picker/NearestCell.h>

namespace vorn {

uint16_t NearestGridCell(const TGridParams& p, int32_t color)
{
    const int levels = LevelCount(p.depth), bits = IndexBits(p.depth);
    int index = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int value = color >> (8 * channel) & 0xFF;
        int best = 0;
        for (int n = 1; n < levels; ++n) {
            const int d = (*p.table)[static_cast<size_t>(n)] - value,
                      e = (*p.table)[static_cast<size_t>(best)] - value;
            if (d * d < e * e)
                best = n;
        }
        // Red takes the lowest bits: with 3 bits, levels 1, 2 and 0 give 1 | 2 << 3 = 17.
        index |= best << (bits * channel);
    }
    return static_cast<uint16_t>(index);
}

size_t NearestListColor(std::span<const int32_t> colors, int32_t color)
{
    size_t best = 0;
    for (size_t i = 1; i < colors.size(); ++i)
        if (ColorDistance(colors[i], color) < ColorDistance(colors[best], color))
            best = i;
    return best;
}

} // namespace vorn
