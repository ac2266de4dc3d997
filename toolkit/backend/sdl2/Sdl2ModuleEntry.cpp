// The entry point of the SDL2 backend's loadable module.

#include <vorn/toolkit/backend/BackendModule.h>
#include <vorn/toolkit/backend/sdl2/Sdl2Backend.h>
#include <vorn/toolkit/base/Export.h>

namespace vorn {

extern "C" VORN_EXPORT TBackend* VornMakeSdl2Backend(char* error, size_t errorSize)
{
    static_assert(std::is_same_v<decltype(&VornMakeSdl2Backend), TBackendModuleEntry>);
    return MakeBackendInModule<TSdl2Backend>(error, errorSize);
}

} // namespace vorn
