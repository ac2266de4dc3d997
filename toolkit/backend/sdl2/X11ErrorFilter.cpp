#include <vorn/toolkit/backend/sdl2/X11ErrorFilter.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>

namespace vorn {

namespace {

std::atomic<XErrorHandler> g_next { nullptr };

int Filter(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0; // a wake-up that found its window gone: nothing was lost
    const XErrorHandler next = g_next.load();
    return next ? next(display, error) : 0;
}

} // namespace

namespace X11ErrorFilter {

void DropSendEventsToGoneWindows()
{
    const XErrorHandler previous = XSetErrorHandler(Filter);
    if (previous != Filter)
        g_next.store(previous);
}

} // namespace X11ErrorFilter

} // namespace vorn
