// write_icon OUT.png [SIZE]: the program's icon as a PNG for the desktop's launchers, SIZE x SIZE
// pixels (32 unless given; a multiple of 32). Larger sizes repeat each pixel of the 32 x 32
// picture, nearest neighbour, so the icon stays as crisp as the window's own. It needs no PNG
// library, so the icons are made and installed by every build of the program.
#include "demo/AppIcon.h"
#include "tools/StoredPng.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    const int size = argc == 3 ? std::atoi(argv[2]) : kAppIconSize;
    if (argc < 2 || argc > 3 || size < kAppIconSize || size % kAppIconSize != 0) {
        std::fprintf(stderr, "usage: write_icon OUT.png [SIZE, a multiple of %d]\n", kAppIconSize);
        return 2;
    }
    const int scale = size / kAppIconSize;
    const std::vector<uint32_t> pixels = AppIconPixels();
    const auto at
        = [&](int x, int y) { return pixels[static_cast<size_t>(y / scale * kAppIconSize + x / scale)]; };
    const std::string png = StoredPng(size, size, at);
    std::ofstream out(argv[1], std::ios::binary);
    if (!out.write(png.data(), static_cast<std::streamsize>(png.size())) || !out.flush()) {
        std::fprintf(stderr, "write_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
