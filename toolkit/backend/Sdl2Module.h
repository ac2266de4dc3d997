#pragma once

#include <vorn/toolkit/backend/Backend.h>

#include <cstddef>

namespace vorn {

// How the program finds the SDL2 backend in its loadable module (Sdl2Module.cpp loads it).

/// The name the SDL2 backend's module exports its maker under.
inline constexpr const char* kSdl2ModuleEntry = "VornMakeSdl2Backend";
/// Makes the backend, or returns null with the reason in error (always terminated).
using TSdl2ModuleEntry = TBackend* (*)(char* error, size_t errorSize);

} // namespace vorn
