/*
 * Keeps a table of pointers to libdbus functions, built from a single list of names that is
 * expanded twice: below into the members, and in Load() into one lookup per member. Callers fetch
 * the table with Get(), check it for nullptr and then call through it, as in
 * dbus.dbus_message_unref(reply). The libdbus header serves for types, constants and signatures
 * only, so this table needs no libdbus symbol at link time. TDBusConnection, TDBusWriter and
 * TDBusReader hold the table by reference, which works because Load() keeps it in a static that
 * lasts as long as the program.
 */
#pragma once

#include <dbus/dbus.h>

namespace vorn {

/// The few functions of libdbus-1 the toolkit uses, resolved at run time: the library is loaded
/// only once something needs the bus (assistive technology may be listening, a desktop portal is
/// asked), so a program that never meets one neither maps it nor pays for its start-up.
struct TDBusLibrary {
// X is applied to each name in turn, so a member and its lookup cannot drift apart. To use another
// libdbus function, add it here and nowhere else. The spelling must be the exported one, since
// Load() turns the name itself into the string it looks up. Every entry is a requirement: a
// libdbus that lacks one of them makes Get() return nullptr, and the bus is then not used at all,
// so a function found only in recent releases costs support for older ones. The order is free.
// Each line but the last needs its backslash, and a line comment inside would swallow the entries
// after it.
#define TK_DBUS_FUNCTIONS(X)                                                                                 \
    X(dbus_error_init)                                                                                       \
    X(dbus_error_free)                                                                                       \
    X(dbus_error_is_set)                                                                                     \
    X(dbus_connection_open_private)                                                                          \
    X(dbus_connection_close)                                                                                 \
    X(dbus_connection_unref)                                                                                 \
    X(dbus_connection_set_exit_on_disconnect)                                                                \
    X(dbus_connection_get_unix_fd)                                                                           \
    X(dbus_connection_get_is_connected)                                                                      \
    X(dbus_connection_read_write)                                                                            \
    X(dbus_connection_dispatch)                                                                              \
    X(dbus_connection_flush)                                                                                 \
    X(dbus_connection_get_outgoing_size)                                                                     \
    X(dbus_connection_has_messages_to_send)                                                                  \
    X(dbus_connection_get_dispatch_status)                                                                   \
    X(dbus_connection_read_write_dispatch)                                                                   \
    X(dbus_connection_send)                                                                                  \
    X(dbus_connection_send_with_reply)                                                                       \
    X(dbus_connection_add_filter)                                                                            \
    X(dbus_connection_try_register_fallback)                                                                 \
    X(dbus_bus_register)                                                                                     \
    X(dbus_bus_get_unique_name)                                                                              \
    X(dbus_bus_add_match)                                                                                    \
    X(dbus_bus_remove_match)                                                                                 \
    X(dbus_pending_call_set_notify)                                                                          \
    X(dbus_pending_call_steal_reply)                                                                         \
    X(dbus_pending_call_unref)                                                                               \
    X(dbus_pending_call_get_completed)                                                                       \
    X(dbus_pending_call_cancel)                                                                              \
    X(dbus_message_new_method_call)                                                                          \
    X(dbus_message_new_method_return)                                                                        \
    X(dbus_message_new_error)                                                                                \
    X(dbus_message_new_signal)                                                                               \
    X(dbus_message_unref)                                                                                    \
    X(dbus_message_get_type)                                                                                 \
    X(dbus_message_get_path)                                                                                 \
    X(dbus_message_get_interface)                                                                            \
    X(dbus_message_get_member)                                                                               \
    X(dbus_message_get_sender)                                                                               \
    X(dbus_message_get_no_reply)                                                                             \
    X(dbus_message_set_auto_start)                                                                           \
    X(dbus_message_is_signal)                                                                                \
    X(dbus_message_iter_init)                                                                                \
    X(dbus_message_iter_init_append)                                                                         \
    X(dbus_message_iter_get_arg_type)                                                                        \
    X(dbus_message_iter_get_basic)                                                                           \
    X(dbus_message_iter_next)                                                                                \
    X(dbus_message_iter_recurse)                                                                             \
    X(dbus_message_iter_append_basic)                                                                        \
    X(dbus_message_iter_open_container)                                                                      \
    X(dbus_message_iter_close_container)

// For dbus_message_unref this gives a member of the same name with the type void
// (*)(DBusMessage*). The type is taken from the installed header, so calls through the table are
// checked like direct ones. decltype does not evaluate its operand and therefore creates no
// reference to the real symbol. The leading :: picks the global function rather than the member
// being declared. The members start as nullptr and must not be called before Load() has filled
// them, which is why code takes the table from Get() instead of making its own.
#define TK_DBUS_MEMBER(name) decltype(&::name) name = nullptr;
    // Each expansion brings its own semicolon, so the list has no separators. The helper macro is
    // dropped right afterwards to keep it out of the files that include this one, while
    // TK_DBUS_FUNCTIONS stays defined because Load() expands it again.
    TK_DBUS_FUNCTIONS(TK_DBUS_MEMBER)
#undef TK_DBUS_MEMBER

    /// The library, loaded on the first call; nullptr when it or one of its functions is missing.
    static const TDBusLibrary* Get();
};

} // namespace vorn
