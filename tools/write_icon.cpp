// write_icon OUT.png [SIZE]: the program's icon as a PNG for the desktop's launchers, SIZE x SIZE
// pixels (32 unless given; a multiple of 32). Larger sizes repeat each pixel of the 32 x 32
// picture, nearest neighbour, so the icon stays as crisp as the window's own. It needs no PNG
// library, so the icons are made and installed by every build of the program.
// write_icon OUT.ico: the icon for Windows' resources, at 16, 32, 48 and 256 pixels, each a PNG.
#include "demo/AppIcon.h"
#include "tools/StoredPng.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

std::string IconPng(int size)
{
    const std::vector<uint32_t> pixels = AppIconPixels();
    const auto at = [&](int x, int y) {
        return pixels[static_cast<size_t>(y * kAppIconSize / size * kAppIconSize + x * kAppIconSize / size)];
    };
    return StoredPng(size, size, at);
}

void PutLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An icon directory (reserved 0, type 1, count), an entry of 16 bytes per image, then the images.
std::string IconFile()
{
    const int sizes[] = { 16, 32, 48, 256 };
    std::string header, images;
    PutLittleEndian(header, 0, 2);
    PutLittleEndian(header, 1, 2);
    PutLittleEndian(header, std::size(sizes), 2);
    const size_t imagesAt = 6 + 16 * std::size(sizes);
    for (const int size : sizes) {
        const std::string png = IconPng(size);
        PutLittleEndian(header, static_cast<uint32_t>(size % 256), 1); // 0 stands for 256
        PutLittleEndian(header, static_cast<uint32_t>(size % 256), 1);
        PutLittleEndian(header, 0, 2); // no palette, reserved
        PutLittleEndian(header, 1, 2); // planes
        PutLittleEndian(header, 32, 2); // bits per pixel
        PutLittleEndian(header, static_cast<uint32_t>(png.size()), 4);
        PutLittleEndian(header, static_cast<uint32_t>(imagesAt + images.size()), 4);
        images += png;
    }
    return header + images;
}

} // namespace

int main(int argc, char** argv)
{
    const bool ico = argc == 2 && std::string_view(argv[1]).ends_with(".ico");
    const int size = argc == 3 ? std::atoi(argv[2]) : kAppIconSize;
    if (!ico && (argc < 2 || argc > 3 || size < kAppIconSize || size % kAppIconSize != 0)) {
        std::fprintf(stderr, "usage: write_icon OUT.png [SIZE, a multiple of %d] | write_icon OUT.ico\n",
            kAppIconSize);
        return 2;
    }
    const std::string data = ico ? IconFile() : IconPng(size);
    std::ofstream out(argv[1], std::ios::binary);
    if (!out.write(data.data(), static_cast<std::streamsize>(data.size())) || !out.flush()) {
        std::fprintf(stderr, "write_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
