#include <vorn/toolkit/dbus/DBusLibrary.h>

#include <vorn/toolkit/base/SharedLibrary.h>

namespace vorn {

namespace {

const TDBusLibrary* Load()
{
    // Connections made with it may outlive any object of ours, and unloading libdbus is not
    // supported anyway.
    TSharedLibrary shared("libdbus-1.so.3");
    static TDBusLibrary library;
#define TK_DBUS_RESOLVE(name) shared.Resolve(library.name, #name);
    TK_DBUS_FUNCTIONS(TK_DBUS_RESOLVE)
#undef TK_DBUS_RESOLVE
    return shared.Complete() ? &library : nullptr;
}

} // namespace

const TDBusLibrary* TDBusLibrary::Get()
{
    static const TDBusLibrary* const library = Load();
    return library;
}

} // namespace vorn
