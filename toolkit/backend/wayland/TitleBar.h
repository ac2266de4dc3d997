#pragma once

#include <vorn/toolkit/graphics/Geometry.h>
#include <vorn/toolkit/graphics/Surface.h>

#include <cstdint>
#include <string>

namespace vorn {

/// The frame drawn by the window itself where the compositor draws none: a border to resize by
/// and a title bar with the title and a close box, to move the window by. Sizes are of the whole
/// window, frame included, in surface pixels (device pixels over the buffer scale).
class TTitleBar {
public:
    static constexpr int kBorder = 4;
    static constexpr int kTitleHeight = 20;

    /// The frame's widths on each side of the client area.
    static constexpr TRect Extents() { return { kBorder, kBorder + kTitleHeight, kBorder, kBorder }; }

    enum class TPart : uint8_t { Client, Title, Close, Edge };
    struct THit {
        TPart Part = TPart::Client;
        uint32_t Edges = 0; // xdg_toplevel's resize edges, for TPart::Edge
    };
    /// What of the window lies at (x, y).
    static THit HitTest(int x, int y, int width, int height);
    /// The close box, in window coordinates.
    static TRect CloseBox(int width);

    /// Draws the frame around the client area of `window` (the whole window's pixels, at its scale).
    static void Paint(const TSurface& window, const std::string& title, bool active);
};

} // namespace vorn
