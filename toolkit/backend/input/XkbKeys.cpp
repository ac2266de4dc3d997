/*
 * Turns a key press into the layer's events in two steps: Press finds the key, symbol and text,
 * and PressEvents makes events of them. The key comes from the unshifted symbol, while symbol and
 * text follow the current modifiers. Text comes from a compose sequence while one runs, otherwise
 * from the keyboard state. That sequence lives on between calls, so each press must be passed once
 * and in order.
 */
#include <vorn/toolkit/backend/input/XkbKeys.h>

#include <vorn/toolkit/backend/input/XkbCommon.h>

#include <vorn/toolkit/text/Utf8.h>

#include <cstdlib>

namespace vorn {

namespace {

// Keys by their unshifted symbol, so Shift+1 is still the key 1 and Ctrl+A the key A. The keypad's
// own symbols stay unknown (they come as text), except its Enter.
TKey KeyOfSymbol(xkb_keysym_t sym)
{
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z)
        return static_cast<TKey>('A' + (sym - XKB_KEY_a));
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z)
        return static_cast<TKey>('A' + (sym - XKB_KEY_A));
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9)
        return static_cast<TKey>('0' + (sym - XKB_KEY_0));
    switch (sym) {
    case XKB_KEY_BackSpace:
        return TKey::Back;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
        return TKey::Tab;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        return TKey::Return;
    case XKB_KEY_Escape:
        return TKey::Escape;
    case XKB_KEY_space:
        return TKey::Space;
    case XKB_KEY_Prior:
        return TKey::PageUp;
    case XKB_KEY_Next:
        return TKey::PageDown;
    case XKB_KEY_End:
        return TKey::End;
    case XKB_KEY_Home:
        return TKey::Home;
    case XKB_KEY_Left:
        return TKey::Left;
    case XKB_KEY_Up:
        return TKey::Up;
    case XKB_KEY_Right:
        return TKey::Right;
    case XKB_KEY_Down:
        return TKey::Down;
    case XKB_KEY_Insert:
        return TKey::Insert;
    case XKB_KEY_Delete:
        return TKey::Delete;
    default:
        return TKey::Unknown;
    }
}

bool StartsCompose(xkb_keysym_t sym)
{
    return sym == XKB_KEY_Multi_key || (sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_greek);
}

const char* Locale()
{
    // An empty variable counts as unset: LC_ALL="" and no LC_CTYPE fall through to LANG.
    for (const char* name : { "LC_ALL", "LC_CTYPE", "LANG" })
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return "C";
}

// Control characters (Ctrl+A's 0x01, Return's 0x0D, Delete's 0x7F) reach the layer as keys.
std::u32string Printable(const char* utf8)
{
    std::u32string text = FromUtf8(utf8);
    std::erase_if(text, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    return text;
}

}

std::vector<TBackendEvent> PressEvents(const TXkbPress& press, TShiftState shift, bool repeat, int window)
{
    std::vector<TBackendEvent> events;
    // A keypad 1 has no TKey but has a symbol, so it yields KeyDown with Unknown, then Text "1".
    if (press.Key != TKey::Unknown || press.Symbol != 0) {
        TBackendEvent& e = events.emplace_back();
        e.Kind = TEventKind::KeyDown;
        e.Window = window;
        e.Key = press.Key;
        e.Shift = shift;
        e.Repeat = repeat;
    }
    std::u32string text = press.Text;
    // Shift does not matter here: a text of " " becomes empty and no Text event follows.
    if (press.Key == TKey::Space && !(shift & (ssCtrl | ssAlt)) && text.starts_with(U' '))
        text.erase(0, 1);
    if (!text.empty()) {
        TBackendEvent& t = events.emplace_back();
        t.Kind = TEventKind::Text;
        t.Window = window;
        t.Text = std::move(text);
    }
    return events;
}

TXkbKeys::TXkbKeys(const TXkbCommon& xkb, xkb_context* context)
    : m_xkb(xkb)
    , m_context(context)
{ }

TXkbKeys::~TXkbKeys()
{
    // Both pointers stay null until a sequence has started; xkbcommon's unref functions accept
    // null.
    m_xkb.xkb_compose_state_unref(m_compose);
    m_xkb.xkb_compose_table_unref(m_composeTable);
}

TKey TXkbKeys::KeyOf(xkb_keymap* keymap, xkb_state* state, unsigned keycode) const
{
    const xkb_layout_index_t layout = m_xkb.xkb_state_key_get_layout(state, keycode);
    const xkb_keysym_t* syms = nullptr;
    // Level 0 is the unshifted one. No symbol ends as Unknown; of several, the first counts.
    const int n = m_xkb.xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, 0, &syms);
    return KeyOfSymbol(n > 0 ? syms[0] : XKB_KEY_NoSymbol);
}

TXkbPress TXkbKeys::Press(xkb_keymap* keymap, xkb_state* state, unsigned keycode)
{
    TXkbPress press;
    press.Key = KeyOf(keymap, state, keycode);
    const xkb_keysym_t sym = m_xkb.xkb_state_key_get_one_sym(state, keycode);
    press.Symbol = sym;
    // m_composeTried is set before loading, so a failed load is not repeated at every dead key.
    if (!m_compose && StartsCompose(sym) && !m_composeTried) {
        m_composeTried = true;
        m_composeTable
            = m_xkb.xkb_compose_table_new_from_locale(m_context, Locale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (m_composeTable)
            m_compose = m_xkb.xkb_compose_state_new(m_composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    // The symbol that caused the loading is fed too, as the sequence starts with it. The feed
    // ignores modifier keys, so Shift can be pressed in mid-sequence.
    if (m_compose && m_xkb.xkb_compose_state_feed(m_compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (m_xkb.xkb_compose_state_get_status(m_compose)) {
        case XKB_COMPOSE_COMPOSING:
            // No text yet, but Key and Symbol are set, so PressEvents still reports KeyDown.
            return press;
        case XKB_COMPOSE_COMPOSED: {
            char utf8[64];
            m_xkb.xkb_compose_state_get_utf8(m_compose, utf8, sizeof utf8);
            m_xkb.xkb_compose_state_reset(m_compose);
            press.Text = Printable(utf8);
            // Dead acute and e give one character: Text holds U+00E9, Typed its two bytes. A
            // longer result leaves Typed empty.
            press.Typed = press.Text.size() == 1 ? utf8 : "";
            return press;
        }
        case XKB_COMPOSE_CANCELLED:
            // The key that breaks a sequence types nothing itself.
            m_xkb.xkb_compose_state_reset(m_compose);
            return press;
        case XKB_COMPOSE_NOTHING:
            break;
        }
    }
    char utf8[64];
    // Ctrl+A gives 0x01 here, which Printable drops, leaving Text and Typed empty.
    m_xkb.xkb_state_key_get_utf8(state, keycode, utf8, sizeof utf8);
    press.Text = Printable(utf8);
    press.Typed = press.Text.size() == 1 ? utf8 : "";
    return press;
}

} // namespace vorn
