#pragma once

#include <vorn/toolkit/graphics/Geometry.h>

#include <wayland-client.h>

#include <functional>

struct xdg_popup;
struct xdg_positioner;
struct xdg_surface;
struct xdg_surface_listener;
struct xdg_wm_base;

namespace vorn {

/// The xdg_popup role of a Tooltip window, held while it is shown: the compositor places it at a
/// point of its parent's surface and slides or flips it onto the output. It takes no grab and its
/// input region is empty, so it never has the keyboard focus and the pointer passes through it to
/// the parent.
class TWaylandPopup {
public:
    TWaylandPopup(xdg_wm_base* wmBase, wl_compositor* compositor, wl_surface* surface);
    ~TWaylandPopup();
    TWaylandPopup(const TWaylandPopup&) = delete;
    TWaylandPopup& operator=(const TWaylandPopup&) = delete;

    /// The compositor dismissed the popup (popup_done): its role is gone, as after Unmap.
    std::function<void()> Dismissed;

    /// Takes the role under `parent`, with `listener` on its xdg_surface, with `size`, its top-left
    /// at the bottom-left of `anchor`, or its bottom above the anchor's top where there is no room
    /// below (both in surface pixels, `anchor` of the parent's window geometry); the surface still
    /// needs its first, bufferless commit. Returns the xdg_surface.
    xdg_surface* Map(xdg_surface* parent, const TRect& anchor, TSize size,
        const xdg_surface_listener* listener, void* data);
    /// Gives the role up: the surface is unmapped.
    void Unmap();
    bool Mapped() const { return m_popup != nullptr; }
    /// Moves the mapped popup in place (xdg_wm_base 3 and later); false where the compositor cannot,
    /// and the popup must be mapped again to move.
    bool Move(const TRect& anchor, TSize size);

private:
    xdg_positioner* Positioner(const TRect& anchor, TSize size) const;
    static void Configure(void* data, xdg_popup*, int32_t x, int32_t y, int32_t width, int32_t height);
    static void Done(void* data, xdg_popup*);
    static void Repositioned(void* data, xdg_popup*, uint32_t token);

    xdg_wm_base* m_wmBase;
    wl_surface* m_surface;
    xdg_surface* m_xdgSurface = nullptr;
    xdg_popup* m_popup = nullptr;
    uint32_t m_moves = 0; // the token of the latest reposition
};

} // namespace vorn
