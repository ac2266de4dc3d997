#include "toolkit/atspi/DBusLibrary.h"

#include <dlfcn.h>

namespace {

const TDBusLibrary* Load()
{
    // The handle stays open for the life of the process: connections made with it may outlive
    // any object of ours, and unloading libdbus is not supported anyway.
    void* handle = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    static TDBusLibrary library;
    bool complete = true;
#define TK_DBUS_RESOLVE(name)                                                                                \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                           \
    complete = complete && library.name;
    TK_DBUS_FUNCTIONS(TK_DBUS_RESOLVE)
#undef TK_DBUS_RESOLVE
    return complete ? &library : nullptr;
}

} // namespace

const TDBusLibrary* TDBusLibrary::Get()
{
    static const TDBusLibrary* const library = Load();
    return library;
}
