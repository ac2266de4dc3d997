#pragma once

#include <X11/Xlib-xcb.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace vorn {

/// The keyboard's libraries (xkbcommon, its X11 side with the XKB protocol library beneath it,
/// and Xlib's bridge to xcb), resolved at run time on the first key: until then a program neither
/// maps them nor pays for their relocation, and a program no one types into never does.
struct TXkbLibrary {
#define TK_XKB_FUNCTIONS(X)                                                                                  \
    X(xkb_context_new)                                                                                       \
    X(xkb_context_unref)                                                                                     \
    X(xkb_keymap_unref)                                                                                      \
    X(xkb_keymap_key_get_syms_by_level)                                                                      \
    X(xkb_state_new)                                                                                         \
    X(xkb_state_unref)                                                                                       \
    X(xkb_state_update_mask)                                                                                 \
    X(xkb_state_key_get_layout)                                                                              \
    X(xkb_state_key_get_one_sym)                                                                             \
    X(xkb_state_key_get_utf8)                                                                                \
    X(xkb_keysym_get_name)                                                                                   \
    X(xkb_compose_table_new_from_locale)                                                                     \
    X(xkb_compose_table_unref)                                                                               \
    X(xkb_compose_state_new)                                                                                 \
    X(xkb_compose_state_unref)                                                                               \
    X(xkb_compose_state_feed)                                                                                \
    X(xkb_compose_state_get_status)                                                                          \
    X(xkb_compose_state_get_utf8)                                                                            \
    X(xkb_compose_state_reset)
#define TK_XKB_X11_FUNCTIONS(X)                                                                              \
    X(xkb_x11_setup_xkb_extension)                                                                           \
    X(xkb_x11_get_core_keyboard_device_id)                                                                   \
    X(xkb_x11_keymap_new_from_device)
#define TK_X11_XCB_FUNCTIONS(X) X(XGetXCBConnection)

#define TK_XKB_MEMBER(name) decltype(&::name) name = nullptr;
    TK_XKB_FUNCTIONS(TK_XKB_MEMBER)
    TK_XKB_X11_FUNCTIONS(TK_XKB_MEMBER)
    TK_X11_XCB_FUNCTIONS(TK_XKB_MEMBER)
#undef TK_XKB_MEMBER

    /// The libraries, loaded on the first call; nullptr when one of them or of their functions
    /// is missing.
    static const TXkbLibrary* Get();
};

} // namespace vorn
