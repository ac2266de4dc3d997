// The entry point of the SDL2 backend's loadable module.

#include <vorn/toolkit/backend/Sdl2Module.h>
#include <vorn/toolkit/backend/sdl2/Sdl2Backend.h>
#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/base/SysUtils.h>

#include <cstring>

namespace vorn {

extern "C" VORN_EXPORT TBackend* VornMakeSdl2Backend(char* error, size_t errorSize)
{
    static_assert(std::is_same_v<decltype(&VornMakeSdl2Backend), TSdl2ModuleEntry>);
    try {
        return new TSdl2Backend();
    } catch (const std::exception& e) {
        if (errorSize > 0) {
            std::strncpy(error, e.what(), errorSize - 1);
            error[errorSize - 1] = '\0';
        }
        return nullptr;
    }
}

} // namespace vorn
