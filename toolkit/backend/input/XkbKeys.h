#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/base/Input.h>

#include <cstdint>
#include <string>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

VORN_EXPORTS_BEGIN
namespace vorn {

struct TXkbCommon;

/// A key as the layer sees it: its virtual key, and the printable text it typed.
struct TXkbPress {
    TKey Key = TKey::Unknown;
    std::u32string Text; // printable characters only: control characters come as keys
    uint32_t Symbol = 0; // the keysym the key gives in this state
    std::string Typed; // the one character it types, UTF-8, or ""
};

/// The events of a key going down for the window: KeyDown for a key the layer knows or one with a
/// symbol (for assistive technology), Text for what it typed. The Space key stands for its character itself
/// (the layer types it from the key), as long as no Ctrl or Alt makes it a shortcut.
std::vector<TBackendEvent> PressEvents(const TXkbPress& press, TShiftState shift, bool repeat, int window);

/// Turns keycodes of a keymap into keys and text, dead keys and Multi through the locale's
/// compose table, which is not read until a key starts a sequence. The keymap and its state
/// belong to the caller, who keeps the state's modifiers current.
class TXkbKeys {
public:
    TXkbKeys(const TXkbCommon& xkb, xkb_context* context);
    ~TXkbKeys();
    TXkbKeys(const TXkbKeys&) = delete;
    TXkbKeys& operator=(const TXkbKeys&) = delete;

    /// A key went down.
    TXkbPress Press(xkb_keymap* keymap, xkb_state* state, unsigned keycode);
    /// The key alone, by its unshifted symbol: Shift+1 is still the key 1, Ctrl+A the key A.
    TKey KeyOf(xkb_keymap* keymap, xkb_state* state, unsigned keycode) const;

private:
    const TXkbCommon& m_xkb;
    xkb_context* m_context;
    xkb_compose_table* m_composeTable = nullptr;
    xkb_compose_state* m_compose = nullptr;
    bool m_composeTried = false;
};

} // namespace vorn
VORN_EXPORTS_END
