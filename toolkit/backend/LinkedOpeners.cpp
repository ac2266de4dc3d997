// The backends linked into the program that chooses among them.

#include <vorn/toolkit/backend/BackendOpeners.h>

#include <vorn/toolkit/base/SysUtils.h>
#ifdef VORN_WITH_X11
#include <vorn/toolkit/backend/x11/X11Backend.h>
#endif
#ifdef VORN_WITH_SDL2
#include <vorn/toolkit/backend/sdl2/Sdl2Backend.h>
#endif
#ifdef VORN_WITH_WAYLAND
#include <vorn/toolkit/backend/wayland/WaylandBackend.h>
#endif

namespace vorn {

#ifndef VORN_LOADS_X11
// Defining VORN_LOADS_X11 drops this definition, so that the one in ModuleOpeners.cpp can be
// linked beside this file without a clash.
std::unique_ptr<TBackend> OpenX11Backend()
{
#ifdef VORN_WITH_X11
    return std::make_unique<TX11Backend>();
#else
    throw Exception("this program was built without its X11 backend");
#endif
}
#endif

#ifndef VORN_LOADS_SDL2
std::unique_ptr<TBackend> OpenSdl2Backend()
{
#ifdef VORN_WITH_SDL2
    return std::make_unique<TSdl2Backend>();
#else
    throw Exception("this program was built without its SDL2 backend");
#endif
}
#endif

// Needs no such guard, since ModuleOpeners.cpp defines no Wayland opener.
std::unique_ptr<TBackend> OpenWaylandBackend()
{
#ifdef VORN_WITH_WAYLAND
    return std::make_unique<TWaylandBackend>();
#else
    // When OpenBackend chose Wayland itself and DISPLAY is set too, it catches this and opens X11
    // instead.
    throw Exception("this program was built without its Wayland backend");
#endif
}

} // namespace vorn
