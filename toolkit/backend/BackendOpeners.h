#pragma once

#include <vorn/toolkit/backend/Backend.h>

#include <memory>

namespace vorn {

/// Open each backend for BackendChoice. A library for hosts links every backend built in
/// (LinkedOpeners.cpp); the program links the Wayland backend in and loads X11 and SDL2 from
/// modules only when chosen (ModuleOpeners.cpp), so that each path maps the libraries of its
/// own window system alone. Each throws Exception when its backend cannot be had or cannot
/// open a display.
std::unique_ptr<TBackend> OpenX11Backend();
std::unique_ptr<TBackend> OpenSdl2Backend();
std::unique_ptr<TBackend> OpenWaylandBackend();

} // namespace vorn
