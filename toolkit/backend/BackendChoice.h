#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>

#include <memory>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Opens the backend a program shows its windows with: the one named by the environment
/// variable VORN_BACKEND when it is set ("x11", "sdl2"); otherwise X11 when DISPLAY is set or no
/// display is named at all (it then says so), SDL2 for any other display (Wayland).
/// Throws Exception when that backend cannot open a display, or when the name is unknown.
std::unique_ptr<TBackend> OpenBackend();

} // namespace vorn
VORN_EXPORTS_END
