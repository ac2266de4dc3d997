/*
 * Aborts a run on a broken invariant, and supports framebuffer checks with reproducible noise and
 * a search for the first changed pixel.
 */
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void FuzzFailure(const std::string& what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

void FillWithNoise(const TSurface& surface, uint32_t seed)
{
    // Xorshift never leaves 0, so the low bit is forced on; seeds 4 and 5 thus give the same
    // noise.
    uint32_t noise = seed | 1;
    uint32_t* p = surface.Pixels;
    for (size_t n = static_cast<size_t>(surface.Height) * static_cast<size_t>(surface.Stride); n > 0; --n) {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        *p++ = noise & 0xFFFFFF;
    }
}

std::optional<TPoint> FirstDifference(const TSurface& surface, const std::vector<uint32_t>& expected)
{
    const auto stride = static_cast<size_t>(surface.Stride);
    for (int y = 0; y < surface.Height; ++y) {
        const uint32_t* row = surface.Row(y);
        // The copy must keep the surface's stride, row padding included, though only Width pixels
        // are compared.
        const uint32_t* want = expected.data() + static_cast<size_t>(y) * stride;
        if (std::memcmp(row, want, static_cast<size_t>(surface.Width) * sizeof(uint32_t)) == 0)
            continue;
        // Needs no bound: memcmp has already found a difference within this row.
        for (int x = 0;; ++x)
            if (row[x] != want[x])
                return TPoint { x, y };
    }
    return std::nullopt;
}
