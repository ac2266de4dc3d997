#include <vorn/toolkit/backend/x11/X11Connection.h>

#include <vorn/toolkit/base/Diagnostic.h>
#include <vorn/toolkit/base/SysUtils.h>

#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace vorn {

int TX11Connection::s_errors = 0;
unsigned long TX11Connection::s_pictures[kPictureRanges][2] = {};
int TX11Connection::s_nextPictures = 0;
bool TX11Connection::s_pictureRefused = false;

namespace {

std::string NoDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return "cannot open a window: no display is available (DISPLAY is not set)";
    return std::string("cannot open a window: no display is available (the X server ") + name
        + " cannot be reached)";
}

// The server going away ends the program with one line, not Xlib's paragraph.
int OnIoError(Display*)
{
    std::fputs("lost the connection to the X server\n", stderr);
    std::_Exit(1);
}

}

int TX11Connection::OnError(Display* d, XErrorEvent* e)
{
    // Errors are counted for Refused and otherwise dropped: every request that can fail here names
    // a window another client may have destroyed already (a requestor that quit, our own window
    // closed from outside), and none of them makes the program's state wrong. A picture refused
    // for a window still there is the exception: it would stop showing changes, so it is said.
    ++s_errors;
    const bool windowGone = e->error_code == BadDrawable || e->error_code == BadWindow;
    if (!windowGone && IsPicture(e->serial) && !std::exchange(s_pictureRefused, true)) {
        char reason[128] = {};
        XGetErrorText(d, e->error_code, reason, sizeof reason - 1);
        Diagnose(std::string("the X server refused a picture of the window (") + reason + ")");
    }
    return 0;
}

bool TX11Connection::IsPicture(unsigned long serial)
{
    for (const auto& range : s_pictures)
        if (serial >= range[0] && serial <= range[1])
            return true;
    return false;
}

void TX11Connection::PicturesSent(unsigned long first)
{
    const unsigned long last = NextRequest(m_display) - 1;
    if (last < first)
        return;
    s_pictures[s_nextPictures][0] = first;
    s_pictures[s_nextPictures][1] = last;
    s_nextPictures = (s_nextPictures + 1) % kPictureRanges;
}

TX11Connection::TX11Connection()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        throw Exception(NoDisplay());
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        throw Exception(NoDisplay());
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnIoError);
    m_screen = DefaultScreen(m_display);

    // The framebuffer is 32-bit 0x00RRGGBB; any TrueColor visual of 16 bits or more is converted
    // to on presenting. Palette visuals cannot show it.
    XVisualInfo wanted {};
    wanted.visualid = XVisualIDFromVisual(DefaultVisual(m_display, m_screen));
    int count = 0;
    XVisualInfo* info = XGetVisualInfo(m_display, VisualIDMask, &wanted, &count);
    const bool usable = info && count > 0 && info->c_class == TrueColor && info->depth >= 15;
    if (usable) {
        m_visual = info->visual;
        m_depth = info->depth;
        m_format.RedMask = info->red_mask;
        m_format.GreenMask = info->green_mask;
        m_format.BlueMask = info->blue_mask;
    }
    const int depth = info && count > 0 ? info->depth : DefaultDepth(m_display, m_screen);
    XFree(info);
    if (!usable) {
        XCloseDisplay(m_display);
        throw Exception("cannot show windows on this X screen: its visual (depth " + std::to_string(depth)
            + ") is not TrueColor of 15 bits or more");
    }
    int formats = 0;
    XPixmapFormatValues* pf = XListPixmapFormats(m_display, &formats);
    for (int i = 0; i < formats; ++i)
        if (pf[i].depth == m_depth) {
            m_format.BitsPerPixel = pf[i].bits_per_pixel;
            m_format.ScanlinePad = pf[i].scanline_pad;
        }
    XFree(pf);
    m_format.Msb = ImageByteOrder(m_display) == MSBFirst;
    m_format.Prepare();
    if (m_format.BitsPerPixel != 16 && m_format.BitsPerPixel != 32) {
        XCloseDisplay(m_display);
        throw Exception("cannot show windows on this X screen: " + std::to_string(m_format.BitsPerPixel)
            + " bits per pixel are not supported");
    }
    m_colormap = DefaultColormap(m_display, m_screen);

    // One round trip for all of them.
    static const char* const names[] = { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_NAME",
        "UTF8_STRING", "_NET_WM_ICON", "_NET_WM_PID", "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS",
        "CLIPBOARD", "TARGETS", "INCR", "TEXT", "text/plain;charset=utf-8", "TIMESTAMP", "MULTIPLE",
        "_VORN_TRANSFER", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_ICON_NAME" };
    constexpr int n = sizeof names / sizeof names[0];
    static_assert(n * sizeof(Atom) == sizeof(TX11Atoms));
    Atom atoms[n];
    XInternAtoms(m_display, const_cast<char**>(names), n, False, atoms);
    std::copy(atoms, atoms + n, reinterpret_cast<Atom*>(&m_atoms));
}

TX11Connection::~TX11Connection()
{
    XCloseDisplay(m_display);
}

} // namespace vorn
