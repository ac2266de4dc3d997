#pragma once

// The picture backend_probe paints and the tests read back from the screen, and what it does on
// its keys.

#include <cstdint>

namespace probe {

inline constexpr const char* kTitle = "Backend probe";
inline constexpr int kWidth = 700, kHeight = 725;
inline constexpr int kResizedWidth = 400, kResizedHeight = 300; // after the R key
// After the G key: an odd width, whose 16-bit rows the server pads to whole words.
inline constexpr int kGrownWidth = 1723, kGrownHeight = 725;
inline constexpr const char* kClipboardText = "probe \xe2\x9c\x93 text"; // after the C key; with a check mark
inline constexpr uint32_t kBackground = 0xC0C0C0, kPatch = 0x336699;
inline constexpr int kPatchLeft = 10, kPatchTop = 20, kPatchRight = 110, kPatchBottom = 70;
inline constexpr int kRampY = 100, kRampLeft = 10; // 256 pixels, each channel running differently

// 0x00RRGGBB at client coordinates (x, y).
constexpr uint32_t PixelAt(int x, int y)
{
    if (y == kRampY && x >= kRampLeft && x < kRampLeft + 256) {
        const auto i = static_cast<uint32_t>(x - kRampLeft);
        return (i << 16) | ((255 - i) << 8) | ((i * 37) & 255);
    }
    if (x >= kPatchLeft && x < kPatchRight && y >= kPatchTop && y < kPatchBottom)
        return kPatch;
    return kBackground;
}

}
