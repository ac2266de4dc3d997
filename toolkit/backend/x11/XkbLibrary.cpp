#include <vorn/toolkit/backend/x11/XkbLibrary.h>

#include <vorn/toolkit/base/SharedLibrary.h>

namespace vorn {

namespace {

const TXkbLibrary* Load()
{
    TSharedLibrary xkbX11("libxkbcommon-x11.so.0");
    TSharedLibrary x11Xcb("libX11-xcb.so.1");
    static TXkbLibrary library;
#define TK_XKB_X11_RESOLVE(name) xkbX11.Resolve(library.name, #name);
    TK_XKB_X11_FUNCTIONS(TK_XKB_X11_RESOLVE)
#undef TK_XKB_X11_RESOLVE
#define TK_X11_XCB_RESOLVE(name) x11Xcb.Resolve(library.name, #name);
    TK_X11_XCB_FUNCTIONS(TK_X11_XCB_RESOLVE)
#undef TK_X11_XCB_RESOLVE
    library.Common = TXkbCommon::Get();
    return library.Common && xkbX11.Complete() && x11Xcb.Complete() ? &library : nullptr;
}

} // namespace

const TXkbLibrary* TXkbLibrary::Get()
{
    static const TXkbLibrary* const library = Load();
    return library;
}

} // namespace vorn
