#include <vorn/toolkit/base/Scale.h>
#include <vorn/toolkit/graphics/DeviceScale.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vorn;

TEST(ScaleTest, TextOfVornScale)
{
    const struct {
        std::string text;
        std::optional<double> scale;
    } cases[] = {
        { "2", 2.0 },
        { "1.5", 1.5 },
        { "1.25", 1.25 },
        { "1", 1.0 },
        { "0.5", 1.0 }, // below 1 a one-pixel line would vanish
        { "100", 8.0 },
        { "", std::nullopt },
        { "2x", std::nullopt },
        { " 2", std::nullopt },
        { "-2", std::nullopt },
        { "0", std::nullopt },
        { "nan", std::nullopt },
        { "inf", std::nullopt },
        { "1e3", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseScale(c.text), c.scale) << '"' << c.text << '"';
    EXPECT_EQ(ScaleOfDpi(96), 1.0);
    EXPECT_EQ(ScaleOfDpi(144), 1.5);
    EXPECT_EQ(ScaleOfDpi(192), 2.0);
    EXPECT_EQ(ScaleOfDpi(72), 1.0);
}

// Logical is the exact inverse of Edge: every device pixel lies in exactly one logical pixel,
// negative places (a scrolled window) included.
TEST(ScaleTest, DevicePixelsBelongToOneLogicalPixel)
{
    for (const double s : { 1.0, 1.25, 1.5, 1.75, 2.0, 3.0, 100.0 / 96.0, 2.4 }) {
        const TDeviceScale scale(s);
        for (int64_t p = -3000; p < 3000; ++p) {
            const int64_t l = scale.Logical(p);
            ASSERT_LE(scale.Edge(l), p) << s << " at " << p;
            ASSERT_LT(p, scale.Edge(l + 1)) << s << " at " << p;
        }
    }
    EXPECT_EQ(TDeviceScale(1.5).Edge(3), 5); // 4.5 rounds up
    EXPECT_EQ(TDeviceScale(1.5).Edge(-3), -4); // -4.5 rounds up too, so the rule is the same everywhere
    EXPECT_EQ(TDeviceScale(1.25).LineWidth(), 1);
    EXPECT_EQ(TDeviceScale(1.5).LineWidth(), 2);
    EXPECT_EQ(TDeviceScale(3).LineWidth(), 3);
    EXPECT_EQ(TDeviceScale(1.5).Device({ 1, 2, 3, 4 }), (TRect { 2, 3, 5, 6 }));
    EXPECT_EQ(TDeviceScale(1.5).Covering({ 2, 3, 5, 6 }), (TRect { 1, 2, 3, 4 }));
}

#ifdef HAVE_X11_BACKEND

#include <vorn/toolkit/backend/x11/X11Resources.h>

// The desktop's resources as xrdb leaves them in RESOURCE_MANAGER.
TEST(ScaleTest, XftDpiFromTheResourceText)
{
    const struct {
        const char* text;
        std::optional<double> dpi;
    } cases[] = {
        { "Xft.dpi:\t192\n", 192.0 },
        { "Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0 },
        { "Xft.dpi: 120", 120.0 }, // no newline at the end
        { "Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0 }, // the last one counts
        { "Xft.dpi:\t192\nXft.dpi:\tlarge\n", 192.0 },
        { "", std::nullopt },
        { "Xft.dpix:\t192\n", std::nullopt },
        { "*dpi:\t192\n", std::nullopt },
        { "Xft.dpi:\t0\n", std::nullopt },
        { "Xft.dpi:\t-96\n", std::nullopt },
        { "Xft.dpi:\t192dpi\n", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XftDpiOf(c.text), c.dpi) << c.text;
}

#endif
