/*
 * Turns the keycodes of X events into toolkit keys and typed text through xkbcommon. A key lookup
 * first passes Ready, which loads the server's keymap if it is marked stale, then UpdateState,
 * which sets the event's modifiers, and last the TXkbKeys helper. Handle only marks the keymap
 * stale, so several changes in a row cost one reload at the next lookup. A null m_state means
 * there is no usable keymap, and lookups then give empty results.
 */
#include <vorn/toolkit/backend/x11/X11Keyboard.h>

#include <vorn/toolkit/backend/x11/XkbLibrary.h>

#include <vorn/toolkit/backend/input/XkbCommon.h>
#include <vorn/toolkit/backend/input/XkbKeys.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace vorn {

TX11Keyboard::TX11Keyboard(Display* display)
    : m_display(display)
{ }

TX11Keyboard::~TX11Keyboard()
{
    // Without the library nothing below was ever created. The helper was built on the context, so
    // it goes before the context is released.
    if (!m_xkb)
        return;
    Unload();
    m_keys.reset();
    m_xkb->Common->xkb_context_unref(m_context);
}

void TX11Keyboard::Unload()
{
    m_xkb->Common->xkb_state_unref(m_state);
    m_xkb->Common->xkb_keymap_unref(m_keymap);
    m_state = nullptr;
    m_keymap = nullptr;
}

void TX11Keyboard::Load()
{
    // Cleared before anything can fail, so a failed load is not tried again at every key, only
    // after the next keymap change.
    m_stale = false;
    if (!m_xkb && !(m_xkb = TXkbLibrary::Get()))
        return;
    // The old pair goes first: if a step below fails, m_state stays null and Ready says so.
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
        m_context = m_xkb->Common->xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!m_context
            || !m_xkb->xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION,
                XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                nullptr, nullptr))
            return;
        m_keys = std::make_unique<TXkbKeys>(*m_xkb->Common, m_context);
        m_device = m_xkb->xkb_x11_get_core_keyboard_device_id(c);
    }
    // Still -1 when the extension setup failed; the context exists by then, so later loads skip
    // the setup and end here too.
    if (m_device < 0)
        return;
    m_keymap = m_xkb->xkb_x11_keymap_new_from_device(m_context, c, m_device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_keymap)
        m_state = m_xkb->Common->xkb_state_new(m_keymap);
}

bool TX11Keyboard::Handle(const XEvent& e)
{
    // The type is -1 until the first load, so no event matches before the extension's events have
    // been selected.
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
    // State 0x2001 gives modifiers 1 (Shift) and group 1, the second layout. All modifiers go in
    // as held down and the group as the locked layout. Needs a successful Ready, since m_state is
    // used unchecked.
    m_xkb->Common->xkb_state_update_mask(m_state, mods, 0, 0, 0, 0, (state >> 13) & 3);
}

TKey TX11Keyboard::KeyOf(unsigned keycode, unsigned state)
{
    if (!Ready())
        return TKey::Unknown;
    UpdateState(state);
    return m_keys->KeyOf(m_keymap, m_state, keycode);
}

TXkbPress TX11Keyboard::Press(unsigned keycode, unsigned state)
{
    if (!Ready())
        return {};
    UpdateState(state);
    return m_keys->Press(m_keymap, m_state, keycode);
}

std::string TX11Keyboard::SymbolName(uint32_t symbol)
{
    char name[64] = {};
    // Ready comes first because it also loads the library that holds the name function.
    if (!Ready() || m_xkb->Common->xkb_keysym_get_name(symbol, name, sizeof name) <= 0)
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
