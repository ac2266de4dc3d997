// The entry point of the X11 backend's loadable module.

#include <vorn/toolkit/backend/BackendModule.h>
#include <vorn/toolkit/backend/x11/X11Backend.h>
#include <vorn/toolkit/base/Export.h>

namespace vorn {

extern "C" VORN_EXPORT TBackend* VornMakeX11Backend(char* error, size_t errorSize)
{
    static_assert(std::is_same_v<decltype(&VornMakeX11Backend), TBackendModuleEntry>);
    return MakeBackendInModule<TX11Backend>(error, errorSize);
}

} // namespace vorn
