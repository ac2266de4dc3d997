// write_icon OUT.png: the program's icon as a PNG, for the desktop's launchers.
#include "demo/AppIcon.h"
#include "tools/PngFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_icon OUT.png\n");
        return 2;
    }
    const std::vector<uint32_t> pixels = AppIconPixels();
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * kAppIconSize + x)]; };
    if (!WritePng(argv[1], kAppIconSize, kAppIconSize, at, true)) {
        std::fprintf(stderr, "write_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
