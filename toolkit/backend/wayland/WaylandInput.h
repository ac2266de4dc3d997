#pragma once

#include <vorn/toolkit/backend/Backend.h>

#include <cstdint>
#include <functional>

struct wl_surface;

namespace vorn {

class TWaylandWindow;

/// What the seat's devices share with each other and the backend.
struct TWaylandInput {
    std::function<void(const TBackendEvent&)> Push;
    /// The serial of the latest press or keyboard entry: requests for the selections need one.
    uint32_t Serial = 0;
    /// Shift, Ctrl and Alt as the keyboard last told them.
    TShiftState Modifiers = 0;
    /// The mouse buttons the layer was told are down.
    TShiftState Buttons = 0;

    /// Our window of a surface the compositor names, or nullptr (a surface already gone).
    static TWaylandWindow* WindowOf(wl_surface* surface);
};

} // namespace vorn
