#pragma once

#include <vorn/toolkit/backend/input/XkbKeys.h>
#include <vorn/toolkit/base/Input.h>
#include <vorn/toolkit/graphics/Geometry.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace vorn {

struct TXkbLibrary;

/// Keys and typed text through xkbcommon, from the server's own keymap. Nothing is loaded, not
/// even the libraries, until the first key arrives, and the compose table (dead keys) not until
/// a key starts a sequence, so neither costs anything at start-up.
class TX11Keyboard {
public:
    explicit TX11Keyboard(Display* display);
    ~TX11Keyboard();
    TX11Keyboard(const TX11Keyboard&) = delete;
    TX11Keyboard& operator=(const TX11Keyboard&) = delete;

    /// A key went down; state is the event's modifier and group state.
    TXkbPress Press(unsigned keycode, unsigned state);
    TKey KeyOf(unsigned keycode, unsigned state);
    /// A keysym's name ("Tab", "KP_Insert"); "" when unknown.
    std::string SymbolName(uint32_t symbol);
    /// The server's keymap changed: read it again when next needed.
    void MappingChanged() { m_stale = true; }
    /// True for the keyboard extension's events, which say the keymap changed.
    bool Handle(const XEvent& e);
    /// Ctrl, Shift and Alt of an event's state.
    static TShiftState Modifiers(unsigned state);

private:
    bool Ready();
    void Load();
    void Unload();
    void UpdateState(unsigned state);

    Display* m_display;
    const TXkbLibrary* m_xkb = nullptr; // loaded with the first keymap
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    std::unique_ptr<TXkbKeys> m_keys; // with the context
    bool m_stale = true;
    int32_t m_device = -1;
    int m_xkbEventType = -1; // known once the keymap was first read
};

} // namespace vorn
