// The icon's PNG writer, judged by libpng's reader: chunk CRCs, the zlib stream's blocks and
// checksum, and every pixel with its alpha must come back as written.

#include "tools/StoredPng.h"
#include "demo/AppIcon.h"

#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <vector>

namespace {

struct TDecoded {
    bool Ok = false;
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels; // 0xAARRGGBB, row by row
    std::string Message;
};

TDecoded Decode(const std::string& bytes)
{
    TDecoded out;
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        png.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
        out.Pixels.resize(static_cast<size_t>(png.width) * png.height);
        out.Ok = png_image_finish_read(&png, nullptr, out.Pixels.data(), 0, nullptr) != 0;
        out.Width = static_cast<int>(png.width);
        out.Height = static_cast<int>(png.height);
    }
    out.Message = png.message;
    png_image_free(&png);
    return out;
}

// Every channel differs from pixel to pixel and row to row, alpha included.
uint32_t Varied(int x, int y)
{
    return static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u * 97u;
}

uint32_t Icon(int size, int x, int y)
{
    static const std::vector<uint32_t> pixels = AppIconPixels();
    const int scale = size / kAppIconSize;
    return pixels[static_cast<size_t>(y / scale * kAppIconSize + x / scale)];
}

struct TCase {
    const char* Name;
    int Width, Height;
    std::function<uint32_t(int, int)> Pixel;
};

TEST(StoredPng, DecodesToThePixelsWritten)
{
    const TCase cases[] = {
        { "one pixel", 1, 1, Varied },
        { "the icon, 32", 32, 32, [](int x, int y) { return Icon(32, x, y); } },
        { "the icon, 64", 64, 64, [](int x, int y) { return Icon(64, x, y); } },
        // 65664 bytes of rows: a full block of 65535 and a second one.
        { "the icon, 128", 128, 128, [](int x, int y) { return Icon(128, x, y); } },
        // Rows of 1 + 4 * 5461 bytes: exactly one full block, which must be the final one.
        { "one full block", 5461, 3, Varied },
        { "tall and narrow", 1, 300, Varied },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDecoded png = Decode(StoredPng(c.Width, c.Height, c.Pixel));
        ASSERT_TRUE(png.Ok) << png.Message;
        ASSERT_EQ(png.Width, c.Width);
        ASSERT_EQ(png.Height, c.Height);
        int wrong = 0;
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                if (png.Pixels[static_cast<size_t>(y * c.Width + x)] != c.Pixel(x, y) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y;
        EXPECT_EQ(wrong, 0);
    }
}

TEST(StoredPng, ACorruptedByteIsCaught)
{
    // The reader checks what the writer computed: a flipped byte in the pixel data fails the zlib
    // checksum (or the chunk CRC), so the checks above are not passing by accident.
    std::string png = StoredPng(32, 32, [](int x, int y) { return Icon(32, x, y); });
    png[png.size() / 2] = static_cast<char>(png[png.size() / 2] ^ 0x01);
    EXPECT_FALSE(Decode(png).Ok);
}

}
