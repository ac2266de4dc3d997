#include <vorn/toolkit/base/Rounding.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace vorn;

// The helpers stand in for the maths library's floor and lround, so every picture depends on
// them giving the very same results: compared bit for bit, at the edges where a shortcut breaks.
TEST(RoundingTest, SameAsTheMathsLibrary)
{
    const double below = std::nextafter(0.5, 0.0); // 0.49999999999999994: + 0.5 rounds up to 1
    const double twoTo52 = 4503599627370496.0;
    const double values[] = { 0.0, -0.0, 0.5, -0.5, below, -below, 1.5, -1.5, 2.5, -2.5, 0.3, -0.3,
        std::nextafter(1.0, 0.0), -std::nextafter(1.0, 0.0), 1.0, -1.0, 699.5, 1049.9999999999998,
        twoTo52 - 0.5, -(twoTo52 - 0.5), twoTo52, -twoTo52, twoTo52 + 1, 1e15 + 0.5, -1e15 - 0.5, 1e300,
        -1e300, std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    for (const double v : values)
        EXPECT_EQ(std::bit_cast<uint64_t>(Floor(v)), std::bit_cast<uint64_t>(std::floor(v))) << v;
    // Written out rather than asked of lround: some C libraries add 0.5 and round 0.49999999999999994
    // up. Within 32 bits, the width of long on Windows.
    const struct {
        double v;
        long rounded;
    } halves[] = { { 0.5, 1 }, { -0.5, -1 }, { below, 0 }, { -below, 0 }, { 1.5, 2 }, { -1.5, -2 },
        { 2.5, 3 }, { -2.5, -3 }, { 0.3, 0 }, { -0.3, 0 }, { -0.0, 0 }, { 699.5, 700 },
        { 1049.9999999999998, 1050 }, { 1e9 + 0.5, 1000000001 }, { -1e9 - 0.5, -1000000001 },
        { 2147483646.5, 2147483647 } };
    for (const auto& c : halves)
        EXPECT_EQ(RoundToLong(c.v), c.rounded) << c.v;
    EXPECT_TRUE(std::isnan(Floor(std::numeric_limits<double>::quiet_NaN())));
    // Every quarter between -64 and 64, where the scales and their rounded edges lie.
    for (int i = -256; i <= 256; ++i) {
        const double v = i / 4.0 + (i % 3) * 1e-12;
        EXPECT_EQ(Floor(v), std::floor(v)) << v;
        EXPECT_EQ(RoundToLong(v), std::lround(v)) << v;
    }
}
