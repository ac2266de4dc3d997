// The X11 backend converts the 0x00RRGGBB framebuffer for screens of other layouts, row by row.

#ifdef HAVE_X11_BACKEND

#include <vorn/toolkit/backend/x11/X11PixelFormat.h>

#include <gtest/gtest.h>

#include <bit>
#include <vector>

using namespace vorn;

namespace {

// Packs single pixels into several screen layouts and compares the resulting bytes with expected
// ones, then checks the length of a padded row. Format() fills in a TPixelFormat and prepares it,
// so both tests start from a ready format. The byte order of the machine running the test matters
// only to Direct(), which is why it is worked out here.
constexpr bool kBigEndian = std::endian::native == std::endian::big;

TPixelFormat Format(int bits, unsigned long red, unsigned long green, unsigned long blue, bool msb)
{
    TPixelFormat f;
    f.BitsPerPixel = bits;
    f.RedMask = red;
    f.GreenMask = green;
    f.BlueMask = blue;
    f.Msb = msb;
    // Prepare() comes after the masks, depth and byte order are set, so it sees the finished
    // layout.
    f.Prepare();
    return f;
}

TEST(PixelFormat, RowsConvertedToTheScreensLayoutAndByteOrder)
{
    struct Case {
        const char* what;
        TPixelFormat format;
        uint32_t rgb;
        std::vector<unsigned char> bytes; // as the server reads them
    };
    // 0x336699 packs to 6, 25 and 19, that is 0x3333, which reads the same in both byte orders;
    // 0xFF0408 packs to 31, 1 and 1, that is 0xF821, and tells them apart. With 10 bits, 0x80
    // widens to 0x200 | 0x2 = 0x202.
    const Case cases[] = {
        { "5-6-5, low byte first", Format(16, 0xF800, 0x07E0, 0x1F, false), 0x336699, { 0x33, 0x33 } },
        { "5-6-5, high byte first", Format(16, 0xF800, 0x07E0, 0x1F, true), 0x336699, { 0x33, 0x33 } },
        { "5-6-5 keeps the top bits", Format(16, 0xF800, 0x07E0, 0x1F, false), 0xFF0408, { 0x21, 0xF8 } },
        { "5-6-5 of it, high byte first", Format(16, 0xF800, 0x07E0, 0x1F, true), 0xFF0408, { 0xF8, 0x21 } },
        { "5-5-5", Format(16, 0x7C00, 0x03E0, 0x1F, false), 0xFFFFFF, { 0xFF, 0x7F } },
        { "blue first, 8 bits each", Format(32, 0xFF, 0xFF00, 0xFF0000, false), 0x123456,
            { 0x12, 0x34, 0x56, 0 } },
        { "10 bits each widen by repeating the top bits", Format(32, 0x3FF00000, 0xFFC00, 0x3FF, false),
            0xFF0080, { 0x02, 0x02, 0xF0, 0x3F } },
        { "the usual layout, high byte first", Format(32, 0xFF0000, 0xFF00, 0xFF, true), 0x123456,
            { 0, 0x12, 0x34, 0x56 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> row { 0, c.rgb, 0 };
        const auto n = static_cast<std::ptrdiff_t>(c.bytes.size());
        // Room for three pixels, of which only the middle one is converted; the 0xEE filling shows
        // a write outside it.
        std::vector<unsigned char> out(3 * c.bytes.size(), 0xEE);
        c.format.ConvertRow(row.data() + 1, 1, out.data() + n);
        const std::vector<unsigned char> mine(out.begin() + n, out.begin() + 2 * n);
        EXPECT_EQ(mine, c.bytes);
        // Nothing on either side is touched.
        EXPECT_EQ(out.front(), 0xEE);
        EXPECT_EQ(out.back(), 0xEE);
    }
    // The usual masks are direct only when the screen's byte order is also the machine's.
    EXPECT_EQ(Format(32, 0xFF0000, 0xFF00, 0xFF, kBigEndian).Direct(), true);
    EXPECT_EQ(Format(32, 0xFF0000, 0xFF00, 0xFF, !kBigEndian).Direct(), false);
}

TEST(PixelFormat, RowsPaddedAsTheServerPadsThem)
{
    TPixelFormat f = Format(16, 0xF800, 0x07E0, 0x1F, false);
    // 1723 pixels of 2 bytes make 3446, rounded up to 3448, a multiple of 4; 1722 make 3444, which
    // already is one.
    EXPECT_EQ(f.BytesPerLine(1723), 3448);
    EXPECT_EQ(f.BytesPerLine(1722), 3444);
    // With a pad of 16 bits, 3446 is already a multiple of 2 and stays.
    f.ScanlinePad = 16;
    EXPECT_EQ(f.BytesPerLine(1723), 3446);
    EXPECT_EQ(Format(32, 0xFF0000, 0xFF00, 0xFF, false).BytesPerLine(1723), 6892);
}

}

#endif
