#pragma once

#include <vorn/toolkit/backend/Backend.h>

#include <cstddef>
#include <cstring>
#include <exception>

namespace vorn {

// How the program finds a backend in its loadable module (ModuleOpeners.cpp loads it).

/// The names the backends' modules export their makers under.
inline constexpr const char* kSdl2ModuleEntry = "VornMakeSdl2Backend";
inline constexpr const char* kX11ModuleEntry = "VornMakeX11Backend";
/// Makes the backend, or returns null with the reason in error (always terminated).
using TBackendModuleEntry = TBackend* (*)(char* error, size_t errorSize);

/// What a module's entry does: makes the backend, or writes why it cannot. No exception crosses
/// into the program, which has a C++ runtime of its own.
template <class T> TBackend* MakeBackendInModule(char* error, size_t errorSize)
{
    try {
        return new T();
    } catch (const std::exception& e) {
        if (errorSize > 0) {
            std::strncpy(error, e.what(), errorSize - 1);
            error[errorSize - 1] = '\0';
        }
        return nullptr;
    }
}

} // namespace vorn
