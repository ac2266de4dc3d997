#pragma once

#include "WaylandInput.h"

#include <wayland-client.h>

#include <bitset>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace vorn {

struct TXkbCommon;
class TXkbKeys;

/// The seat's keyboard: keys and text through xkbcommon from the keymap the compositor sends
/// (read when it comes, compiled on the first key), and the repeat of a held key, timed by the
/// event loop from the compositor's rate and delay.
class TWaylandKeyboard {
public:
    using TClock = std::chrono::steady_clock;

    /// `arrived`: the seat gained its keyboard while the program ran (a device plugged in, a
    /// virtual keyboard made), so the keys it holds on its first entry were pressed for us.
    TWaylandKeyboard(wl_seat* seat, TWaylandInput& input, bool arrived);
    ~TWaylandKeyboard();
    TWaylandKeyboard(const TWaylandKeyboard&) = delete;
    TWaylandKeyboard& operator=(const TWaylandKeyboard&) = delete;

    /// The time the held key repeats next, or nothing while none does.
    bool RepeatDue(TClock::time_point& when) const;
    /// Sends the repeats due by now.
    void Repeat(TClock::time_point now);
    /// The window is going: nothing more is sent to it.
    void Forget(const TWaylandWindow* window);

private:
    static void Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size);
    static void Enter(void* data, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array* keys);
    static void Leave(void* data, wl_keyboard*, uint32_t serial, wl_surface* surface);
    static void Key(void* data, wl_keyboard*, uint32_t serial, uint32_t time, uint32_t key, uint32_t state);
    static void Modifiers(void* data, wl_keyboard*, uint32_t serial, uint32_t depressed, uint32_t latched,
        uint32_t locked, uint32_t group);
    static void RepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay);

    bool Ready();
    void Unload();
    void PressHeld();
    void Press(unsigned keycode, bool repeat);
    void Describe(TBackendEvent& e, unsigned code, uint32_t symbol, const std::string& typed) const;
    void ReleaseAll();
    TShiftState Shift() const;

    TWaylandInput& m_input;
    wl_keyboard* m_keyboard;
    TWaylandWindow* m_focus = nullptr;
    bool m_arrived; // until its first entry
    std::vector<unsigned> m_held; // keys of that entry, pressed once the modifiers are known
    std::string m_keymapText; // as the compositor sent it, until the first key compiles it
    bool m_stale = false;
    const TXkbCommon* m_xkb = nullptr;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    std::unique_ptr<TXkbKeys> m_keys;
    uint32_t m_mods[4] = {}; // depressed, latched, locked, group
    std::bitset<256> m_down;
    uint32_t m_symbols[256] = {}; // the keysym each key gave as it went down
    uint32_t m_time = 0; // of the latest key
    // Repeat: keys per second (0: none) and the delay before the first.
    int m_rate = 25;
    int m_delayMs = 600;
    unsigned m_repeatKey = 0;
    TClock::time_point m_repeatAt;
};

} // namespace vorn
