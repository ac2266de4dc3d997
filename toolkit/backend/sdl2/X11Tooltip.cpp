#include <vorn/toolkit/backend/sdl2/X11Tooltip.h>

#include <vorn/toolkit/backend/sdl2/SdlX11Window.h>

#include <X11/Xutil.h>

#include <optional>

namespace vorn {

namespace {

// Xlib's predicate: a focus event of either window of the pair.
Bool FocusBetween(Display* /*d*/, XEvent* e, XPointer pair)
{
    const auto* windows = reinterpret_cast<const Window*>(pair);
    return (e->type == FocusIn || e->type == FocusOut)
        && (e->xfocus.window == windows[0] || e->xfocus.window == windows[1]);
}

} // namespace

void X11Tooltip::TakeNoKeys(SDL_Window* window)
{
    const std::optional<TSdlX11Window> x = SdlX11Window(window);
    if (!x)
        return;
    XWMHints* hints = XGetWMHints(x->Connection, x->Id);
    XWMHints none {};
    XWMHints& set = hints ? *hints : none;
    set.flags |= InputHint;
    set.input = False;
    XSetWMHints(x->Connection, x->Id, &set);
    if (hints)
        XFree(hints);
}

void X11Tooltip::ShowKeepingFocus(SDL_Window* window)
{
    const std::optional<TSdlX11Window> x = SdlX11Window(window);
    if (!x) {
        SDL_ShowWindow(window);
        return;
    }
    Window before = 0, now = 0;
    int revert = RevertToNone, ignored = 0;
    XGetInputFocus(x->Connection, &before, &revert);
    SDL_ShowWindow(window);
    XGetInputFocus(x->Connection, &now, &ignored);
    if (now != x->Id || before == x->Id)
        return;
    XSetInputFocus(x->Connection, before, revert, CurrentTime);
    // The focus went there and back: SDL, reading those events, would tell the focused window it
    // lost the focus and got it again. They are still in Xlib's queue, and go unread.
    XSync(x->Connection, False);
    const Window pair[] { x->Id, before };
    XEvent e;
    while (
        XCheckIfEvent(x->Connection, &e, FocusBetween, reinterpret_cast<XPointer>(const_cast<Window*>(pair))))
        ;
}

} // namespace vorn
