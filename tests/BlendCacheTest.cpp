#include <vorn/toolkit/graphics/BlendCache.h>

#include <gtest/gtest.h>

using namespace vorn;

// Whatever it has learnt, kept or replaced, every blend is BlendPixel's: backgrounds met often
// (each becomes a table) and once, more pairs than it keeps tables for, in turn and again.
TEST(BlendCache, EveryBlendIsTheDirectOne)
{
    TBlendCache cache;
    const uint32_t backgrounds[] = { 0xC0C0C0, 0xFFFFFF, 0x000000, 0x123456, 0xFEDCBA, 0x808080 };
    const uint32_t inks[] = { 0x000000, 0xFFFFFF, 0x00FF80 };
    for (int round = 0; round < 3; ++round)
        for (const uint32_t ink : inks)
            for (const uint32_t background : backgrounds)
                for (int run = 0; run < 20; ++run)
                    for (int alpha = 1; alpha < 255; alpha += run % 2 ? 7 : 1) {
                        const uint32_t dst = run == 5 ? background ^ 0x010101 : background;
                        ASSERT_EQ(cache.Blend(dst, ink, alpha), BlendPixel(dst, ink, alpha))
                            << std::hex << dst << " " << ink << " " << std::dec << alpha;
                    }
}
