#pragma once

// For the backend's few Xlib calls beside SDL: the X connection and window under an SDL window.

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace vorn {

struct TSdlX11Window {
    Display* Connection = nullptr;
    Window Id = 0;
};

/// The X window of an SDL window; none when the window is not on SDL's X11 driver.
inline std::optional<TSdlX11Window> SdlX11Window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return TSdlX11Window { info.info.x11.display, info.info.x11.window };
}

} // namespace vorn
