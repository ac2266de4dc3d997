#include <vorn/toolkit/backend/x11/X11Window.h>

#include <vorn/toolkit/base/AppName.h>
#include <vorn/toolkit/base/SysUtils.h>
#include <vorn/toolkit/text/Utf8.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <climits>
#include <vector>

namespace vorn {

TX11Window::TX11Window(TX11Connection& x, const TWindowParams& params, bool useShm)
    : m_x(x)
    , m_framebuffer(x, useShm)
    , m_resizable(params.Resizable)
    , m_left(params.Left)
    , m_top(params.Top)
{
    const TSize size = BoundClientSize(params.Width, params.Height, m_toldBound);
    m_width = size.Width;
    m_height = size.Height;
    Display* d = x.Dpy();
    const TX11Atoms& a = x.Atoms();
    XSetWindowAttributes attrs {};
    // No background: the server leaves what is there until the first picture arrives, rather
    // than flashing a colour of its own first.
    attrs.background_pixmap = None;
    attrs.border_pixel = 0;
    attrs.colormap = x.ColormapOfWindows();
    attrs.bit_gravity = NorthWestGravity; // a resize keeps the pixels that stay
    attrs.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask
        | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask
        | PropertyChangeMask;
    m_window = XCreateWindow(d, x.Root(), params.Left, params.Top, static_cast<unsigned>(m_width),
        static_cast<unsigned>(m_height), 0, x.Depth(), InputOutput, x.VisualOfWindows(),
        CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask, &attrs);
    if (!m_window)
        throw Exception("cannot create the window '" + params.Title + "'");
    m_gc = XCreateGC(d, m_window, 0, nullptr);

    SetTitle(params.Title);
    SetSizeHints(m_width, m_height);
    Atom protocols[] = { a.WmDeleteWindow, a.NetWmPing };
    XSetWMProtocols(d, m_window, protocols, 2);
    std::string name = params.AppName.empty() ? ExecutableName() : params.AppName;
    std::string cls = params.AppClass.empty() ? AppClassOf(name) : params.AppClass;
    XClassHint classHint { name.data(), cls.data() };
    XWMHints hints {};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(d, m_window, &hints);
    XSetClassHint(d, m_window, &classHint);
    // The PID means something only with the machine's name beside it.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XChangeProperty(d, m_window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
            reinterpret_cast<unsigned char*>(host), static_cast<int>(std::char_traits<char>::length(host)));
        const long pid = getpid();
        XChangeProperty(d, m_window, a.NetWmPid, XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    SetIcon(params.IconPixels, params.IconSize);
    if (params.Role == TWindowRole::Tooltip)
        MakeTooltip(static_cast<Window>(params.Parent));
}

void TX11Window::SetIcon(const uint32_t* pixels, int size)
{
    if (!pixels || size <= 0)
        return;
    // Format 32 properties travel as longs, whatever their width.
    const auto n = static_cast<size_t>(size) * static_cast<size_t>(size);
    std::vector<long> icon;
    icon.reserve(n + 2);
    icon.push_back(size);
    icon.push_back(size);
    for (size_t i = 0; i < n; ++i)
        icon.push_back(static_cast<long>(pixels[i]));
    XChangeProperty(m_x.Dpy(), m_window, m_x.Atoms().NetWmIcon, XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

void TX11Window::MakeTooltip(Window parent)
{
    Display* d = m_x.Dpy();
    m_popup = true;
    XSetWindowAttributes attrs {};
    attrs.override_redirect = True;
    attrs.save_under = True;
    // Pointer events only, for moves over it; no keys, no focus.
    attrs.event_mask
        = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    XChangeWindowAttributes(d, m_window, CWOverrideRedirect | CWSaveUnder | CWEventMask, &attrs);
    XWMHints hints {};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(d, m_window, &hints);
    // Interned here, not with the others: only a program that shows hints needs them.
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltip = XInternAtom(d, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    XChangeProperty(
        d, m_window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&tooltip), 1);
    if (parent)
        XSetTransientForHint(d, m_window, parent);
}

TX11Window::~TX11Window()
{
    Display* d = m_x.Dpy();
    // The GC is a server resource of its own and does not go with the window, so it is freed
    // whether or not the window is destroyed here.
    XFreeGC(d, m_gc);
    if (!m_lost)
        XDestroyWindow(d, m_window);
    XFlush(d);
}

void TX11Window::SetSizeHints(int width, int height)
{
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | USPosition | PSize;
    hints->x = m_left;
    hints->y = m_top;
    hints->width = width;
    hints->height = height;
    // Equal minimum and maximum tell the window manager that the size is fixed.
    if (!m_resizable) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
    }
    XSetWMNormalHints(m_x.Dpy(), m_window, hints);
    XFree(hints);
}

void TX11Window::SetTitle(const std::string& title)
{
    Display* d = m_x.Dpy();
    const TX11Atoms& a = m_x.Atoms();
    const auto put = [&](Atom property, Atom type, const std::string& value) {
        XChangeProperty(d, m_window, property, type, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(value.data()),
            static_cast<int>(std::min<size_t>(value.size(), INT_MAX)));
    };
    put(a.NetWmName, a.Utf8String, title);
    put(a.NetWmIconName, a.Utf8String, title);
    // Older window managers and tools read the ICCCM names: as STRING, which is Latin-1, when the
    // title fits in it, else as UTF8_STRING, which newer readers of them take too.
    std::string latin1;
    bool fits = true;
    for (const char32_t c : FromUtf8(title)) {
        fits = fits && c <= 0xFF;
        latin1 += static_cast<char>(c);
    }
    const Atom type = fits ? XA_STRING : a.Utf8String;
    put(XA_WM_NAME, type, fits ? latin1 : title);
    put(XA_WM_ICON_NAME, type, fits ? latin1 : title);
}

void TX11Window::Show(bool visible)
{
    Display* d = m_x.Dpy();
    if (visible)
        XMapWindow(d, m_window);
    else
        XUnmapWindow(d, m_window);
    XFlush(d);
}

// The message goes to the root window with the substructure masks, which is how it reaches the
// window manager. The answer is no reply but a change of the window's frame extents property.
void TX11Window::RequestFrameExtents()
{
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = m_window;
    e.xclient.message_type = m_x.Atoms().NetRequestFrameExtents;
    e.xclient.format = 32;
    XSendEvent(m_x.Dpy(), m_x.Root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XFlush(m_x.Dpy());
}

bool TX11Window::SizeChanged(int width, int height)
{
    const TSize size = BoundClientSize(width, height, m_toldBound);
    if (size == Size())
        return false;
    m_width = size.Width;
    m_height = size.Height;
    return true;
}

void TX11Window::RequestSize(int width, int height)
{
    const TSize size = BoundClientSize(width, height, m_toldBound);
    width = size.Width;
    height = size.Height;
    // The window manager sizes a window it starts managing by its hints.
    SetSizeHints(width, height);
    // Not shown yet, nobody else decides its size: it takes effect at once, so the first picture
    // is painted at the size it is shown at.
    if (!m_everMapped) {
        m_width = width;
        m_height = height;
    }
    XResizeWindow(m_x.Dpy(), m_window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(m_x.Dpy());
}

bool TX11Window::ReadFrameExtents()
{
    const TRect before = m_frame;
    const bool known = m_frameKnown;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    m_frame = {};
    m_frameKnown = false;
    if (XGetWindowProperty(m_x.Dpy(), m_window, m_x.Atoms().NetFrameExtents, 0, 4, False, XA_CARDINAL, &type,
            &format, &count, &after, &data)
            == Success
        && data && format == 32 && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);
        // Order on the wire: left, right, top, bottom. Any client may set the property: widths
        // no screen could hold are not a frame, and leave the one known before.
        const TSize screen { DisplayWidth(m_x.Dpy(), m_x.Screen()), DisplayHeight(m_x.Dpy(), m_x.Screen()) };
        if (PlausibleFrame(v[0], v[2], v[1], v[3], screen)) {
            m_frame = { static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                static_cast<int>(v[3]) };
            m_frameKnown = true;
        } else {
            m_frame = before;
            m_frameKnown = known;
        }
    }
    XFree(data);
    return m_frame != before;
}

} // namespace vorn
