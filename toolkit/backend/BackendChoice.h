#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>

#include <memory>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Opens the backend a program shows its windows with: the one named by the environment
/// variable VORN_BACKEND when it is set ("wayland", "x11", "sdl2"); otherwise Wayland when
/// WAYLAND_DISPLAY is set (X11 through Xwayland when DISPLAY is set too and the compositor cannot
/// be reached), X11 for any other (it says so when no display is named at all).
/// Throws Exception when that backend cannot open a display, or when the name is unknown.
std::unique_ptr<TBackend> OpenBackend();

} // namespace vorn
VORN_EXPORTS_END
