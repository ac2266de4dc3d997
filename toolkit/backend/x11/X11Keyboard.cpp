#include <vorn/toolkit/backend/x11/X11Keyboard.h>

#include <vorn/toolkit/backend/x11/XkbLibrary.h>

#include <vorn/toolkit/text/Utf8.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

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

TX11Keyboard::TX11Keyboard(Display* display)
    : m_display(display)
{ }

TX11Keyboard::~TX11Keyboard()
{
    if (!m_xkb)
        return;
    Unload();
    m_xkb->xkb_compose_state_unref(m_compose);
    m_xkb->xkb_compose_table_unref(m_composeTable);
    m_xkb->xkb_context_unref(m_context);
}

void TX11Keyboard::Unload()
{
    m_xkb->xkb_state_unref(m_state);
    m_xkb->xkb_keymap_unref(m_keymap);
    m_state = nullptr;
    m_keymap = nullptr;
}

void TX11Keyboard::Load()
{
    m_stale = false;
    if (!m_xkb && !(m_xkb = TXkbLibrary::Get()))
        return;
    Unload();
    xcb_connection_t* c = m_xkb->XGetXCBConnection(m_display);
    if (!m_context) {
        // Held keys repeat as presses without releases in between, so a repeat is told apart
        // by the key being down already.
        Bool supported = False;
        XkbSetDetectableAutoRepeat(m_display, True, &supported);
        // A client of the extension hears of keymap changes only through its own events.
        int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        if (XkbQueryExtension(m_display, &opcode, &event, &error, &major, &minor)) {
            m_xkbEventType = event;
            const unsigned long changes = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
            XkbSelectEvents(m_display, XkbUseCoreKbd, changes, changes);
        }
        m_context = m_xkb->xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!m_context
            || !m_xkb->xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION,
                XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                nullptr, nullptr))
            return;
        m_device = m_xkb->xkb_x11_get_core_keyboard_device_id(c);
    }
    if (m_device < 0)
        return;
    m_keymap = m_xkb->xkb_x11_keymap_new_from_device(m_context, c, m_device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_keymap)
        m_state = m_xkb->xkb_state_new(m_keymap);
}

bool TX11Keyboard::Handle(const XEvent& e)
{
    if (m_xkbEventType < 0 || e.type != m_xkbEventType)
        return false;
    const int kind = reinterpret_cast<const XkbAnyEvent&>(e).xkb_type;
    if (kind == XkbNewKeyboardNotify || kind == XkbMapNotify)
        m_stale = true;
    return true;
}

bool TX11Keyboard::Ready()
{
    if (m_stale)
        Load();
    return m_state != nullptr;
}

void TX11Keyboard::UpdateState(unsigned state)
{
    // The event carries the modifiers and the group as they were: the eight core modifiers are
    // the keymap's first eight, in order.
    const auto mods = static_cast<xkb_mod_mask_t>(state & 0xFF);
    m_xkb->xkb_state_update_mask(m_state, mods, 0, 0, 0, 0, (state >> 13) & 3);
}

unsigned long TX11Keyboard::BaseSymbol(unsigned keycode)
{
    const xkb_layout_index_t layout = m_xkb->xkb_state_key_get_layout(m_state, keycode);
    const xkb_keysym_t* syms = nullptr;
    const int n = m_xkb->xkb_keymap_key_get_syms_by_level(m_keymap, keycode, layout, 0, &syms);
    return n > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

TKey TX11Keyboard::KeyOf(unsigned keycode, unsigned state)
{
    if (!Ready())
        return TKey::Unknown;
    UpdateState(state);
    return KeyOfSymbol(static_cast<xkb_keysym_t>(BaseSymbol(keycode)));
}

TX11Keyboard::TPress TX11Keyboard::Press(unsigned keycode, unsigned state)
{
    TPress press;
    if (!Ready())
        return press;
    UpdateState(state);
    press.Key = KeyOfSymbol(static_cast<xkb_keysym_t>(BaseSymbol(keycode)));
    const xkb_keysym_t sym = m_xkb->xkb_state_key_get_one_sym(m_state, keycode);
    press.Symbol = sym;
    if (!m_compose && StartsCompose(sym) && !m_composeTried) {
        m_composeTried = true;
        m_composeTable
            = m_xkb->xkb_compose_table_new_from_locale(m_context, Locale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (m_composeTable)
            m_compose = m_xkb->xkb_compose_state_new(m_composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    if (m_compose && m_xkb->xkb_compose_state_feed(m_compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (m_xkb->xkb_compose_state_get_status(m_compose)) {
        case XKB_COMPOSE_COMPOSING:
            return press;
        case XKB_COMPOSE_COMPOSED: {
            char utf8[64];
            m_xkb->xkb_compose_state_get_utf8(m_compose, utf8, sizeof utf8);
            m_xkb->xkb_compose_state_reset(m_compose);
            press.Text = Printable(utf8);
            press.Typed = press.Text.size() == 1 ? utf8 : "";
            return press;
        }
        case XKB_COMPOSE_CANCELLED:
            m_xkb->xkb_compose_state_reset(m_compose);
            return press;
        case XKB_COMPOSE_NOTHING:
            break;
        }
    }
    char utf8[64];
    m_xkb->xkb_state_key_get_utf8(m_state, keycode, utf8, sizeof utf8);
    press.Text = Printable(utf8);
    press.Typed = press.Text.size() == 1 ? utf8 : "";
    return press;
}

std::string TX11Keyboard::SymbolName(uint32_t symbol)
{
    char name[64] = {};
    if (!Ready() || m_xkb->xkb_keysym_get_name(symbol, name, sizeof name) <= 0)
        return {};
    return name;
}

TShiftState TX11Keyboard::Modifiers(unsigned state)
{
    TShiftState shift = 0;
    if (state & ShiftMask)
        shift |= ssShift;
    if (state & ControlMask)
        shift |= ssCtrl;
    if (state & Mod1Mask)
        shift |= ssAlt;
    return shift;
}

} // namespace vorn
