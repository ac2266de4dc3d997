#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace vorn {

/// The atoms the backend uses, interned together in one request batch at start.
struct TX11Atoms {
    Atom WmProtocols, WmDeleteWindow, NetWmPing, NetWmName, Utf8String, NetWmIcon, NetWmPid, NetFrameExtents,
        NetRequestFrameExtents, Clipboard, Targets, Incr, Text, TextPlainUtf8, Timestamp, Multiple, Transfer,
        NetSupportingWmCheck, NetWmIconName;
};

/// How the screen's pixels are laid out, and whether the 0x00RRGGBB framebuffer can be handed
/// over as it is.
struct TPixelFormat {
    int BitsPerPixel = 32;
    unsigned long RedMask = 0xFF0000, GreenMask = 0xFF00, BlueMask = 0xFF;
    bool Msb = false; // the server's image byte order is most significant byte first

    /// True when a 0x00RRGGBB word in this machine's byte order is already the screen's pixel.
    bool Direct() const;
    /// The screen's pixel for a 0x00RRGGBB one, in the low BitsPerPixel bits.
    uint32_t FromRgb(uint32_t rgb) const;
};

/// One connection to the X server, with the visual the windows use and the atoms. Opening
/// it throws Exception with a one-line reason when there is no display or its visual cannot be used.
class TX11Connection {
public:
    TX11Connection();
    ~TX11Connection();
    TX11Connection(const TX11Connection&) = delete;
    TX11Connection& operator=(const TX11Connection&) = delete;

    Display* Dpy() const { return m_display; }
    int Screen() const { return m_screen; }
    Window Root() const { return RootWindow(m_display, m_screen); }
    Visual* VisualOfWindows() const { return m_visual; }
    int Depth() const { return m_depth; }
    Colormap ColormapOfWindows() const { return m_colormap; }
    const TPixelFormat& Format() const { return m_format; }
    const TX11Atoms& Atoms() const { return m_atoms; }
    int Fd() const { return ConnectionNumber(m_display); }

    /// Runs f and reports whether the server refused any request it made (waits for the answer).
    template <class F> bool Refused(F&& f)
    {
        XSync(m_display, False);
        const int before = s_errors;
        f();
        XSync(m_display, False);
        return s_errors != before;
    }

private:
    static int OnError(Display*, XErrorEvent* e);
    static int s_errors; // errors seen so far, for Refused

    Display* m_display = nullptr;
    int m_screen = 0;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    Colormap m_colormap = 0;
    TPixelFormat m_format;
    TX11Atoms m_atoms {};
};

} // namespace vorn
