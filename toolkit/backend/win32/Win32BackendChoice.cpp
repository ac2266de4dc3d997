// On Windows there is one window system: the choice is the Win32 backend.
#include <vorn/toolkit/backend/BackendChoice.h>

#include <vorn/toolkit/backend/win32/Win32Backend.h>
#include <vorn/toolkit/base/SysUtils.h>

#include <cstdlib>
#include <string_view>

namespace vorn {

std::unique_ptr<TBackend> OpenBackend()
{
    const char* chosen = std::getenv("VORN_BACKEND");
    if (chosen && *chosen && std::string_view(chosen) != "win32")
        throw Exception(
            "unknown backend '" + std::string(chosen) + "' in VORN_BACKEND (known on Windows: win32)");
    return std::make_unique<TWin32Backend>();
}

} // namespace vorn
