/*
 * Lets the user pick a colour anywhere on the screen, in three stages. Start takes the grabs,
 * Handle is then fed the events and reads the pixel at the press, and RunFinished hands the result
 * to the callback in a separate call, after the event has been dealt with. m_active means the
 * grabs are held and m_finished that a result waits to be delivered; Start refuses while either is
 * set, so a new pick can't overwrite an undelivered one.
 */
#include <vorn/toolkit/backend/x11/X11ScreenPicker.h>

#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <bit>
#include <utility>

namespace vorn {

namespace {

/// A channel of a pixel by its mask, scaled to 8 bits.
unsigned Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    // A mask of 0xF800 gives shift 11, 5 bits and top 31; a channel value of 16 becomes (16 * 255
    // + 15) / 31 = 132. Adding top / 2 rounds to nearest, and a full 31 gives exactly 255. An
    // empty mask has to leave earlier, since top would be 0 and the division would fail.
    const int shift = std::countr_zero(mask), bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift, top = (1UL << bits) - 1;
    return static_cast<unsigned>((value * 255 + top / 2) / top);
}

} // namespace

TX11ScreenPicker::~TX11ScreenPicker()
{
    Release();
    if (m_crosshair)
        XFreeCursor(m_x.Dpy(), m_crosshair);
}

bool TX11ScreenPicker::Start(TBackend::TScreenColorDone done, Time time)
{
    if (m_active || m_finished)
        return false;
    Display* d = m_x.Dpy();
    if (!m_crosshair)
        m_crosshair = XCreateFontCursor(d, XC_crosshair);
    const unsigned events = ButtonPressMask | ButtonReleaseMask;
    // With owner_events False the server reports pointer events against the root even over our own
    // windows; Handle relies on that when it compares the event's window with the root.
    if (XGrabPointer(d, m_x.Root(), False, events, GrabModeAsync, GrabModeAsync, None, m_crosshair, time)
        != GrabSuccess)
        return false;
    if (XGrabKeyboard(d, m_x.Root(), False, GrabModeAsync, GrabModeAsync, time) != GrabSuccess) {
        XUngrabPointer(d, CurrentTime);
        XFlush(d);
        return false;
    }
    XFlush(d);
    m_active = true;
    m_pressed = false;
    m_color.reset();
    m_done = std::move(done);
    return true;
}

bool TX11ScreenPicker::Handle(const XEvent& e)
{
    if (!m_active || e.xany.window != m_x.Root())
        return false;
    switch (e.type) {
    case ButtonPress:
        if (e.xbutton.button <= Button3 && !m_pressed) { // the wheel's notches pick nothing
            m_pressed = true;
            m_color = PixelAt(e.xbutton.x_root, e.xbutton.y_root);
        }
        return true;
    case ButtonRelease: {
        // The state in a release event is the one just before it, so it still holds the button
        // going up. With buttons 1 and 3 down, releasing 1 shows both bits, which differs from
        // button 1's bit alone, and the grabs stay until 3 is up too.
        const unsigned held = e.xbutton.state & (Button1Mask | Button2Mask | Button3Mask);
        if (m_pressed && e.xbutton.button <= Button3
            && held == (unsigned { Button1Mask } << (e.xbutton.button - Button1))) {
            Release(); // the last button up: nothing of the click is left to reach a window
            m_finished = true;
        }
        return true;
    }
    case KeyPress:
        // Index 0 is the key without modifiers, so Escape also works with Shift held.
        if (XLookupKeysym(const_cast<XKeyEvent*>(&e.xkey), 0) == XK_Escape) {
            Release();
            // A press may have stored a colour already; dropping it makes the callback receive
            // none.
            m_color.reset();
            m_finished = true;
        }
        return true;
    case KeyRelease:
        return true;
    default:
        return false;
    }
}

bool TX11ScreenPicker::RunFinished()
{
    if (!m_finished)
        return false;
    // The flag, the colour and the callback are all taken out of the object before the call, so
    // the callback may itself start another pick.
    m_finished = false;
    const std::optional<TColor> color = std::exchange(m_color, std::nullopt);
    if (auto done = std::exchange(m_done, nullptr))
        done(color);
    return true;
}

void TX11ScreenPicker::Release()
{
    // The exchange makes a second call do nothing, as when the destructor runs after a pick that
    // has already ended.
    if (!std::exchange(m_active, false))
        return;
    XUngrabPointer(m_x.Dpy(), CurrentTime);
    XUngrabKeyboard(m_x.Dpy(), CurrentTime);
    XFlush(m_x.Dpy());
}

std::optional<TColor> TX11ScreenPicker::PixelAt(int x, int y)
{
    Display* d = m_x.Dpy();
    // The root's own visual: the screen's pixels are in its format, whatever the windows use.
    Visual* visual = DefaultVisual(d, m_x.Screen());
    std::optional<TColor> color;
    // A request that fails (a point off the screen) must not end the program as Xlib's default
    // error handler would.
    XImage* image = nullptr;
    const bool refused
        = m_x.Refused([&] { image = XGetImage(d, m_x.Root(), x, y, 1, 1, AllPlanes, ZPixmap); });
    if (refused || !image)
        return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    color = RGB(static_cast<uint8_t>(Channel(pixel, visual->red_mask)),
        static_cast<uint8_t>(Channel(pixel, visual->green_mask)),
        static_cast<uint8_t>(Channel(pixel, visual->blue_mask)));
    XDestroyImage(image);
    return color;
}

} // namespace vorn
