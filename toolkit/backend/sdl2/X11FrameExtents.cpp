/*
 * Reads a window's frame widths and size straight from the X server, over the connection SDL
 * already holds. Request builds on Read: it returns widths that are already set, otherwise it
 * messages the window manager and repeats Read until the property appears or time runs out. A
 * property that is absent, malformed or implausible counts as no answer throughout.
 */
#include <vorn/toolkit/backend/sdl2/X11FrameExtents.h>

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/backend/sdl2/SdlX11Window.h>

#include <chrono>
#include <thread>

namespace vorn {

namespace {

// Up to `count` 32-bit items of a property of type `type`; how many were read.
unsigned long ReadLongs(Display* d, Window w, Atom property, Atom type, long* out, unsigned long count)
{
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so `count` is also the number of items asked for. A
    // missing property leaves data null and reads as 0 items.
    if (XGetWindowProperty(
            d, w, property, 0, static_cast<long>(count), False, type, &actual, &format, &items, &after, &data)
            != Success
        || !data) {
        return 0;
    }
    unsigned long n = 0;
    // On another type or format nothing is copied, and callers see the 0 as a failed read; data
    // still has to be freed.
    if (actual == type && format == 32) {
        const auto* values = reinterpret_cast<const long*>(data); // Xlib hands 32-bit items as longs
        for (; n < items && n < count; ++n)
            out[n] = values[n];
    }
    XFree(data);
    return n;
}

// Whether an EWMH window manager runs and says it answers _NET_REQUEST_FRAME_EXTENTS.
bool ManagerAnswersRequests(Display* d)
{
    const Window root = DefaultRootWindow(d);
    long check = 0;
    if (ReadLongs(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, &check, 1) != 1)
        return false;
    const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Looks at no more than the first 4096 atoms of the list.
    if (XGetWindowProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM, &actual,
            &format, &items, &after, &data)
            == Success
        && data) {
        const auto* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < items && !found; ++i)
            found = static_cast<Atom>(atoms[i]) == request;
    }
    if (data)
        XFree(data);
    return found;
}

} // namespace

namespace X11FrameExtents {

std::optional<TRect> Read(SDL_Window* window)
{
    const auto x = SdlX11Window(window);
    if (!x)
        return std::nullopt;
    long e[4] = {}; // left, right, top, bottom
    if (ReadLongs(
            x->Connection, x->Id, XInternAtom(x->Connection, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, e, 4)
        != 4)
        return std::nullopt;
    Display* d = x->Connection;
    // Checked while the values are still longs, so a huge one is rejected before the casts to int
    // could cut it down.
    if (!PlausibleFrame(e[0], e[2], e[1], e[3],
            { DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)) }))
        return std::nullopt;
    // The property's order differs from TRect's: 1, 2, 30, 4 (left, right, top, bottom) becomes
    // Left 1, Top 30, Right 2, Bottom 4.
    return TRect { static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
        static_cast<int>(e[3]) };
}

std::optional<TSize> ServerSize(SDL_Window* window)
{
    const auto x = SdlX11Window(window);
    XWindowAttributes a;
    if (!x || !XGetWindowAttributes(x->Connection, x->Id, &a))
        return std::nullopt;
    // These leave out the X border, and no frame drawn by a window manager is counted.
    return TSize { a.width, a.height };
}

TRect Request(SDL_Window* window, int timeoutMs)
{
    if (const auto known = Read(window))
        return *known;
    const auto x = SdlX11Window(window);
    if (!x || !ManagerAnswersRequests(x->Connection))
        return {};
    XEvent event {};
    event.xclient.type = ClientMessage;
    // Names the window being asked about; the event itself goes to the root window, where the
    // window manager listens through the substructure masks.
    event.xclient.window = x->Id;
    event.xclient.message_type = XInternAtom(x->Connection, "_NET_REQUEST_FRAME_EXTENTS", False);
    event.xclient.format = 32;
    XSendEvent(x->Connection, DefaultRootWindow(x->Connection), False,
        SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x->Connection);
    // Polled by reading the property: SDL owns the event queue of this connection, and the answer
    // is one round trip through the window manager, a few milliseconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The property is read at least once, even with a timeout of 0. Implausible widths do not end
    // the wait, because Read reports them as none; a later, usable value is still picked up.
    do {
        if (const auto known = Read(window))
            return *known;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
    // Running out of time gives the same zeros as having no window manager, so a caller cannot
    // tell the two apart.
    return {};
}

} // namespace X11FrameExtents

} // namespace vorn
