#pragma once

#include <vorn/toolkit/backend/input/XkbCommon.h>

#include <X11/Xlib-xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace vorn {

/// The keyboard's X11 libraries (xkbcommon's X11 side with the XKB protocol library beneath it,
/// and Xlib's bridge to xcb), resolved at run time on the first key, as xkbcommon itself is
/// (TXkbCommon).
struct TXkbLibrary {
#define TK_XKB_X11_FUNCTIONS(X)                                                                              \
    X(xkb_x11_setup_xkb_extension)                                                                           \
    X(xkb_x11_get_core_keyboard_device_id)                                                                   \
    X(xkb_x11_keymap_new_from_device)
#define TK_X11_XCB_FUNCTIONS(X) X(XGetXCBConnection)

#define TK_XKB_MEMBER(name) decltype(&::name) name = nullptr;
    TK_XKB_X11_FUNCTIONS(TK_XKB_MEMBER)
    TK_X11_XCB_FUNCTIONS(TK_XKB_MEMBER)
#undef TK_XKB_MEMBER

    /// xkbcommon itself.
    const TXkbCommon* Common = nullptr;

    /// The libraries, loaded on the first call; nullptr when one of them or of their functions
    /// is missing.
    static const TXkbLibrary* Get();
};

} // namespace vorn
