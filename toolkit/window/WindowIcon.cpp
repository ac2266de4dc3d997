/*
 * Enlarges a square icon to suit a window's scale by repeating whole pixels, or returns it
 * unchanged.
 */
#include <vorn/toolkit/window/WindowIcon.h>

#include <cstddef>

namespace vorn {

TIcon IconForScale(const std::vector<uint32_t>& pixels, int side, double scale)
{
    int chosen = 32;
    // Scale 1.25 asks for 40 pixels, so 32 doubles to 64; 128 is the ceiling.
    while (chosen < 128 && chosen < 32 * scale)
        chosen *= 2;
    // The test for side <= 0 comes first because the remainder would otherwise divide by zero.
    if (side <= 0 || chosen <= side || chosen % side != 0
        || pixels.size() != static_cast<size_t>(side) * static_cast<size_t>(side))
        return { pixels, side };
    const int factor = chosen / side;
    TIcon icon { std::vector<uint32_t>(static_cast<size_t>(chosen) * static_cast<size_t>(chosen)), chosen };
    for (int y = 0; y < chosen; ++y)
        for (int x = 0; x < chosen; ++x)
            icon.Pixels[static_cast<size_t>(y * chosen + x)]
                = pixels[static_cast<size_t>(y / factor * side + x / factor)];
    return icon;
}

} // namespace vorn
