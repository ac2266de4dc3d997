/*
 * Writes PNG files row by row from a pixel callback through libpng's write calls, and reads them
 * whole through its simplified png_image interface.
 */
#include "tools/PngFile.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool WritePng(
    const char* path, int width, int height, const std::function<uint32_t(int x, int y)>& pixel, bool alpha)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports a later write error by jumping back to this setjmp, which then returns
    // non-zero and enters this branch. The null tests come first because png_jmpbuf needs a valid
    // png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    const size_t channels = alpha ? 4 : 3;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y);
            png_byte* out = &row[static_cast<size_t>(x) * channels];
            out[0] = static_cast<png_byte>(p >> 16);
            out[1] = static_cast<png_byte>(p >> 8);
            out[2] = static_cast<png_byte>(p);
            if (alpha)
                out[3] = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk may show up only here; the result
    // decides success.
    return std::fclose(file) == 0;
}

TPngPixels ReadPng(const char* path)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path))
        return {};
    // The first call has read only the header: the size is known for the resize, and the output
    // format can still be chosen.
    png.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    TPngPixels image;
    image.Pixels.resize(static_cast<size_t>(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, image.Pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return {};
    }
    // Drops alpha without blending: 0x80102030 becomes 0x00102030.
    for (uint32_t& p : image.Pixels)
        p &= 0xFFFFFF;
    image.Width = static_cast<int>(png.width);
    image.Height = static_cast<int>(png.height);
    return image;
}
