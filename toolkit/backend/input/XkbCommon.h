#pragma once

#include <vorn/toolkit/base/Export.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

VORN_EXPORTS_BEGIN
namespace vorn {

/// xkbcommon's functions, resolved at run time on the first key: until then a program neither
/// maps the library nor pays for its relocation, and a program no one types into never does.
/// Shared by every backend that reads keys through a keymap.
struct TXkbCommon {
#define TK_XKB_FUNCTIONS(X)                                                                                  \
    X(xkb_context_new)                                                                                       \
    X(xkb_context_unref)                                                                                     \
    X(xkb_keymap_new_from_string)                                                                            \
    X(xkb_keymap_unref)                                                                                      \
    X(xkb_keymap_key_get_syms_by_level)                                                                      \
    X(xkb_keymap_key_repeats)                                                                                \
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

#define TK_XKB_MEMBER(name) decltype(&::name) name = nullptr;
    TK_XKB_FUNCTIONS(TK_XKB_MEMBER)
#undef TK_XKB_MEMBER

    /// The library, loaded on the first call; nullptr when it or one of its functions is missing.
    static const TXkbCommon* Get();
};

} // namespace vorn
VORN_EXPORTS_END
