#pragma once

#include <vorn/toolkit/backend/Backend.h>

#include <memory>

namespace vorn {

/// Opens the SDL2 backend for BackendChoice: loads it as a module only when chosen
/// (Sdl2Module.cpp), so that a program on X11 links and maps none of SDL2's libraries. Throws Exception when
/// it cannot be had or cannot open a display.
std::unique_ptr<TBackend> OpenSdl2Backend();

} // namespace vorn
