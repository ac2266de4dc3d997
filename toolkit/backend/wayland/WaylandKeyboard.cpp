#include "WaylandKeyboard.h"

#include "WaylandWindow.h"

#include <vorn/toolkit/backend/input/XkbCommon.h>
#include <vorn/toolkit/backend/input/XkbKeys.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vorn {

namespace {

// Keycodes on the wire are the kernel's; xkbcommon's are 8 more, as X's.
constexpr unsigned kXkbOffset = 8;

} // namespace

TWaylandWindow* TWaylandInput::WindowOf(wl_surface* surface)
{
    return surface ? static_cast<TWaylandWindow*>(wl_surface_get_user_data(surface)) : nullptr;
}

TWaylandKeyboard::TWaylandKeyboard(wl_seat* seat, TWaylandInput& input, bool arrived)
    : m_input(input)
    , m_keyboard(wl_seat_get_keyboard(seat))
    , m_arrived(arrived)
{
    static const wl_keyboard_listener listener = { Keymap, Enter, Leave, Key, Modifiers, RepeatInfo };
    wl_keyboard_add_listener(m_keyboard, &listener, this);
}

TWaylandKeyboard::~TWaylandKeyboard()
{
    m_input.Modifiers = 0; // a keyboard gone holds nothing down
    if (m_xkb) {
        Unload();
        m_keys.reset();
        m_xkb->xkb_context_unref(m_context);
    }
    if (wl_keyboard_get_version(m_keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(m_keyboard);
    else
        wl_keyboard_destroy(m_keyboard);
}

void TWaylandKeyboard::Unload()
{
    m_xkb->xkb_state_unref(m_state);
    m_xkb->xkb_keymap_unref(m_keymap);
    m_state = nullptr;
    m_keymap = nullptr;
}

void TWaylandKeyboard::Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size)
{
    auto& k = *static_cast<TWaylandKeyboard*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        // Private: the compositor may share one mapping with every client.
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            const auto* chars = static_cast<const char*>(text);
            k.m_keymapText.assign(chars, strnlen(chars, size));
            k.m_stale = true;
            munmap(text, size);
        }
    }
    close(fd);
}

bool TWaylandKeyboard::Ready()
{
    if (!m_stale)
        return m_state != nullptr;
    m_stale = false;
    if (!m_xkb) {
        if (!(m_xkb = TXkbCommon::Get()))
            return false;
        m_context = m_xkb->xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!m_context)
            return false;
        m_keys = std::make_unique<TXkbKeys>(*m_xkb, m_context);
    }
    if (!m_context)
        return false;
    Unload();
    m_keymap = m_xkb->xkb_keymap_new_from_string(
        m_context, m_keymapText.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::string().swap(m_keymapText);
    if (m_keymap)
        m_state = m_xkb->xkb_state_new(m_keymap);
    if (m_state)
        m_xkb->xkb_state_update_mask(m_state, m_mods[0], m_mods[1], m_mods[2], 0, 0, m_mods[3]);
    return m_state != nullptr;
}

TShiftState TWaylandKeyboard::Shift() const
{
    return static_cast<TShiftState>(m_input.Modifiers | m_input.Buttons);
}

// Keys held as a window gains the focus were pressed elsewhere (the shortcut that switched to
// it) and are not replayed, except on a keyboard that has just arrived: the compositor took its
// first presses before this client could bind it, and tells them only here.
void TWaylandKeyboard::Enter(void* data, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array* keys)
{
    auto& k = *static_cast<TWaylandKeyboard*>(data);
    k.m_input.Serial = serial;
    k.m_focus = TWaylandInput::WindowOf(surface);
    k.m_held.clear();
    if (std::exchange(k.m_arrived, false) && keys) {
        const auto* key = static_cast<const uint32_t*>(keys->data);
        for (size_t i = 0; i < keys->size / sizeof *key; ++i)
            k.m_held.push_back(key[i] + kXkbOffset);
    }
}

void TWaylandKeyboard::Leave(void* data, wl_keyboard*, uint32_t, wl_surface*)
{
    auto& k = *static_cast<TWaylandKeyboard*>(data);
    k.m_held.clear();
    k.ReleaseAll();
    k.m_focus = nullptr;
    k.m_input.Modifiers = 0; // the modifiers event after the next entry tells them again
}

// The compositor follows an entry with its modifiers; keys held at it go in after them, so a
// Ctrl held with them makes a shortcut. A key event that comes first lets them in first.
void TWaylandKeyboard::PressHeld()
{
    const std::vector<unsigned> held = std::exchange(m_held, {});
    for (const unsigned code : held)
        if (m_focus && code < m_down.size() && !m_down.test(code) && Ready()) {
            m_down.set(code);
            Press(code, false);
        }
}

// Keys still held when the focus goes send their releases elsewhere: they are let go here.
void TWaylandKeyboard::ReleaseAll()
{
    m_repeatKey = 0;
    if (!m_focus || !m_state) {
        m_down.reset();
        return;
    }
    for (unsigned code = 0; code < m_down.size(); ++code) {
        if (!m_down.test(code))
            continue;
        TBackendEvent up;
        up.Kind = TEventKind::KeyUp;
        up.Window = m_focus->Id();
        up.Key = m_keys->KeyOf(m_keymap, m_state, code);
        up.Shift = Shift();
        if (up.Key != TKey::Unknown)
            m_input.Push(up);
    }
    m_down.reset();
}

void TWaylandKeyboard::Forget(const TWaylandWindow* window)
{
    if (m_focus == window) {
        m_focus = nullptr;
        m_repeatKey = 0;
        m_down.reset();
    }
}

void TWaylandKeyboard::Press(unsigned code, bool repeat)
{
    const TXkbPress press = m_keys->Press(m_keymap, m_state, code);
    m_symbols[code] = press.Symbol;
    for (TBackendEvent& e : PressEvents(press, Shift(), repeat, m_focus->Id())) {
        Describe(e, code, press.Symbol, press.Typed);
        m_input.Push(e);
    }
}

// The key as assistive technology hears of it: the keysym, the key, the modifiers, the text.
void TWaylandKeyboard::Describe(
    TBackendEvent& e, unsigned code, uint32_t symbol, const std::string& typed) const
{
    e.KeySym = symbol;
    e.KeyCode = code;
    e.KeyState = m_mods[0] | m_mods[1];
    e.KeyTime = m_time;
    if (!typed.empty()) {
        e.KeyString = typed;
    } else if (symbol != 0) {
        char name[64] = {};
        if (m_xkb->xkb_keysym_get_name(symbol, name, sizeof name) > 0)
            e.KeyString = name;
    }
}

void TWaylandKeyboard::Key(
    void* data, wl_keyboard*, uint32_t serial, uint32_t time, uint32_t key, uint32_t state)
{
    auto& k = *static_cast<TWaylandKeyboard*>(data);
    k.m_input.Serial = serial;
    k.m_time = time;
    k.PressHeld();
    const unsigned code = key + kXkbOffset;
    if (!k.m_focus || code >= k.m_down.size() || !k.Ready())
        return;
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        k.m_down.set(code);
        k.Press(code, false);
        if (k.m_rate > 0 && k.m_xkb->xkb_keymap_key_repeats(k.m_keymap, code)) {
            k.m_repeatKey = code;
            k.m_repeatAt = TClock::now() + std::chrono::milliseconds(k.m_delayMs);
        }
        return;
    }
    if (!k.m_down.test(code))
        return;
    k.m_down.reset(code);
    if (k.m_repeatKey == code)
        k.m_repeatKey = 0;
    TBackendEvent up;
    up.Kind = TEventKind::KeyUp;
    up.Window = k.m_focus->Id();
    up.Key = k.m_keys->KeyOf(k.m_keymap, k.m_state, code);
    up.Shift = k.Shift();
    k.Describe(up, code, k.m_symbols[code], {});
    if (up.Key != TKey::Unknown || k.m_symbols[code] != 0)
        k.m_input.Push(up);
}

void TWaylandKeyboard::Modifiers(
    void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    auto& k = *static_cast<TWaylandKeyboard*>(data);
    k.m_mods[0] = depressed;
    k.m_mods[1] = latched;
    k.m_mods[2] = locked;
    k.m_mods[3] = group;
    if (k.m_state)
        k.m_xkb->xkb_state_update_mask(k.m_state, depressed, latched, locked, 0, 0, group);
    // The keymaps compositors send keep X's order for the first modifiers: Shift, Lock, Control,
    // Mod1 (Alt), so the pointer's events need no keymap compiled.
    const uint32_t held = depressed | latched;
    TShiftState shift = 0;
    if (held & (1u << 0))
        shift |= ssShift;
    if (held & (1u << 2))
        shift |= ssCtrl;
    if (held & (1u << 3))
        shift |= ssAlt;
    k.m_input.Modifiers = shift;
    k.PressHeld();
}

void TWaylandKeyboard::RepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay)
{
    auto& k = *static_cast<TWaylandKeyboard*>(data);
    k.m_rate = std::max(0, rate);
    k.m_delayMs = std::max(0, delay);
    if (k.m_rate == 0)
        k.m_repeatKey = 0;
}

bool TWaylandKeyboard::RepeatDue(TClock::time_point& when) const
{
    if (!m_repeatKey || !m_focus)
        return false;
    when = m_repeatAt;
    return true;
}

void TWaylandKeyboard::Repeat(TClock::time_point now)
{
    if (!m_repeatKey || !m_focus || now < m_repeatAt)
        return;
    Press(m_repeatKey, true);
    // One repeat per wake: a loop that fell behind does not flood the layer.
    const auto interval = std::chrono::microseconds(1000000 / m_rate);
    m_repeatAt = std::max(m_repeatAt + interval, now - interval);
    if (m_repeatAt <= now)
        m_repeatAt = now + interval;
}

} // namespace vorn
