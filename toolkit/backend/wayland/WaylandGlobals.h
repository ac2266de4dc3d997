#pragma once

#include <vorn/toolkit/graphics/Geometry.h>

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zwp_primary_selection_device_manager_v1;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;

namespace vorn {

/// One monitor as the compositor describes it.
struct TWaylandOutput {
    wl_output* Output = nullptr;
    uint32_t Name = 0;
    TSize Mode; // the current mode, in pixels
    int Scale = 1;
    class TWaylandGlobals* Owner = nullptr;
};

/// The connection and the compositor's globals this backend uses, bound once at start. Those a
/// compositor may lack (decorations, a seat, the selections) stay null.
class TWaylandGlobals {
public:
    /// Connects to $WAYLAND_DISPLAY; throws Exception with a one-line reason when there is no
    /// compositor or it lacks what every window needs (wl_compositor, wl_shm, xdg_wm_base).
    TWaylandGlobals();
    ~TWaylandGlobals();
    TWaylandGlobals(const TWaylandGlobals&) = delete;
    TWaylandGlobals& operator=(const TWaylandGlobals&) = delete;

    wl_display* Display = nullptr;
    wl_compositor* Compositor = nullptr;
    wl_shm* Shm = nullptr;
    xdg_wm_base* WmBase = nullptr;
    zxdg_decoration_manager_v1* Decorations = nullptr;
    wl_seat* Seat = nullptr;
    wl_data_device_manager* DataDevices = nullptr;
    zwp_primary_selection_device_manager_v1* PrimarySelections = nullptr;
    /// A scale of the compositor's choosing, fractional too, and the viewports that show a buffer
    /// of that many device pixels at the surface's size: both, or neither.
    wp_fractional_scale_manager_v1* FractionalScales = nullptr;
    wp_viewporter* Viewporter = nullptr;
    std::vector<std::unique_ptr<TWaylandOutput>> Outputs;

    /// Called when an output has told all of a change (its mode or scale).
    std::function<void()> OutputsChanged;

    /// The first output's size, or nothing before one is known.
    TSize ScreenSize() const;
    /// The largest scale of the outputs, 1 without any.
    int Scale() const;

private:
    void Close();
    static void Global(
        void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void GlobalRemove(void* data, wl_registry* registry, uint32_t name);

    wl_registry* m_registry = nullptr;
};

} // namespace vorn
