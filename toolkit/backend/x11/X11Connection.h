#pragma once

#include <vorn/toolkit/backend/x11/X11PixelFormat.h>

#include <X11/Xlib.h>

#include <cstdint>

namespace vorn {

/// The atoms the backend uses, interned together in one request batch at start.
struct TX11Atoms {
    Atom WmProtocols, WmDeleteWindow, NetWmPing, NetWmName, Utf8String, NetWmIcon, NetWmPid, NetFrameExtents,
        NetRequestFrameExtents, Clipboard, Targets, Incr, Text, TextPlainUtf8, Timestamp, Multiple, Transfer,
        NetSupportingWmCheck, NetWmIconName;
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

    /// The requests sent since `first` carried pictures of a window: a refusal of any of them is
    /// reported on stderr (the first one), not dropped, as a frozen window would be the only sign.
    void PicturesSent(unsigned long first);

private:
    static int OnError(Display*, XErrorEvent* e);
    static bool IsPicture(unsigned long serial);
    static int s_errors; // errors seen so far, for Refused
    // The serials of the latest presents' requests, oldest first; an error arrives some
    // requests after its own.
    static constexpr int kPictureRanges = 16;
    static unsigned long s_pictures[kPictureRanges][2];
    static int s_nextPictures;
    static bool s_pictureRefused;

    Display* m_display = nullptr;
    int m_screen = 0;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    Colormap m_colormap = 0;
    TPixelFormat m_format;
    TX11Atoms m_atoms {};
};

} // namespace vorn
