/*
 * Turns three environment variables into one call of a backend opener. A backend named in
 * VORN_BACKEND is final, and its failure reaches the caller; only the automatic choice with both
 * displays named tries a second one.
 */
#include <vorn/toolkit/backend/BackendChoice.h>

#include <vorn/toolkit/backend/BackendOpeners.h>
#include <vorn/toolkit/base/SysUtils.h>

#include <cstdlib>
#include <string_view>

namespace vorn {

namespace {

const char* Env(const char* name)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so VORN_BACKEND="" leaves the choice to the display
    // variables.
    return value && *value ? value : nullptr;
}

}

std::unique_ptr<TBackend> OpenBackend()
{
    if (const char* chosen = Env("VORN_BACKEND")) {
        const std::string_view name = chosen;
        if (name == "x11")
            return OpenX11Backend();
        if (name == "wayland")
            return OpenWaylandBackend();
        if (name == "sdl2")
            return OpenSdl2Backend();
        throw Exception(
            "unknown backend '" + std::string(name) + "' in VORN_BACKEND (known: wayland, x11, sdl2)");
    }
    // This also takes the case where neither display is named.
    if (!Env("WAYLAND_DISPLAY"))
        return OpenX11Backend();
    if (!Env("DISPLAY"))
        return OpenWaylandBackend();
    // Both: the session's own compositor, and its X server (Xwayland) when the compositor cannot
    // be reached.
    try {
        return OpenWaylandBackend();
    } catch (const Exception&) {
        return OpenX11Backend();
    }
}

} // namespace vorn
