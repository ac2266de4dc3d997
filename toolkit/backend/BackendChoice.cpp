#include <vorn/toolkit/backend/BackendChoice.h>

#include <vorn/toolkit/backend/Sdl2Opener.h>
#include <vorn/toolkit/base/SysUtils.h>
#ifdef VORN_WITH_X11
#include <vorn/toolkit/backend/x11/X11Backend.h>
#endif

#include <cstdlib>
#include <string_view>

namespace vorn {

namespace {

const char* Env(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::unique_ptr<TBackend> OpenX11Backend()
{
#ifdef VORN_WITH_X11
    return std::make_unique<TX11Backend>();
#else
    throw Exception("this program was built without its X11 backend (VORN_BACKEND=sdl2 chooses SDL2)");
#endif
}

}

std::unique_ptr<TBackend> OpenBackend()
{
    if (const char* chosen = Env("VORN_BACKEND")) {
        const std::string_view name = chosen;
        if (name == "x11")
            return OpenX11Backend();
        if (name == "sdl2")
            return OpenSdl2Backend();
        throw Exception("unknown backend '" + std::string(name) + "' in VORN_BACKEND (known: x11, sdl2)");
    }
    return Env("DISPLAY") || !Env("WAYLAND_DISPLAY") ? OpenX11Backend() : OpenSdl2Backend();
}

} // namespace vorn
