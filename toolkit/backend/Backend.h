#pragma once

#include <vorn/toolkit/base/Cursor.h>
#include <vorn/toolkit/base/Diagnostic.h>
#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/base/Input.h>
#include <vorn/toolkit/graphics/Color.h>
#include <vorn/toolkit/graphics/Geometry.h>
#include <vorn/toolkit/graphics/Surface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The longest text a paste accepts; a longer one is refused whole.
inline constexpr size_t kMaxClipboardBytes = size_t { 16 } << 20;

/// The longest side of a client area a backend hands to the layer, in pixels (a framebuffer of
/// 256 MiB at most). A window system that reports a longer one, for a window stretched across a
/// wall of screens, is taken at this: the part beyond stays undrawn.
inline constexpr int kMaxClientSide = 8192;

/// Whether frame widths are ones a window manager could draw around a window on a screen of this
/// size: any client of a window system may announce them, and only these are taken.
constexpr bool PlausibleFrame(long left, long top, long right, long bottom, TSize screen)
{
    const auto within = [](long value, long limit) { return value >= 0 && value <= limit; };
    return within(left, screen.Width) && within(right, screen.Width) && within(top, screen.Height)
        && within(bottom, screen.Height);
}

/// The client size a backend hands on for one its window system reported: each side from 1 to
/// kMaxClientSide. The first time a window's size is cut down, one line on stderr says so (`told`
/// remembers it for that window).
inline TSize BoundClientSize(int width, int height, bool& told)
{
    const TSize bounded { std::clamp(width, 1, kMaxClientSide), std::clamp(height, 1, kMaxClientSide) };
    if ((width > kMaxClientSide || height > kMaxClientSide) && !std::exchange(told, true))
        Diagnose("a window of " + std::to_string(width) + " x " + std::to_string(height)
            + " pixels is drawn at " + std::to_string(bounded.Width) + " x " + std::to_string(bounded.Height)
            + " only");
    return bounded;
}

/// What a new window looks like. Sizes are of the client area in device pixels (the form asks
/// WindowScale(0) first); the position is of its top-left.
/// What a window is for. A Tooltip is a small popup beside the pointer that belongs to another window
/// (TWindowParams::Parent): no frame, no entry in the task bar, never the keyboard focus, above its
/// parent. X11: override-redirect with _NET_WM_WINDOW_TYPE_TOOLTIP; Wayland: an xdg_popup of the
/// parent's surface; Windows: a WS_POPUP tool window (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE); headless:
/// a window like any other.
enum class TWindowRole : uint8_t { Normal, Tooltip };

struct TWindowParams {
    std::string Title;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Resizable = true;
    const uint32_t* IconPixels = nullptr; // IconSize x IconSize, 0xAARRGGBB, row after row
    int IconSize = 0; // the form picks the size of 32, 64 or 128 that suits the window's scale
    // Who the window belongs to, as the desktop groups windows and finds their desktop entry: on
    // X11 the two halves of WM_CLASS, on Wayland the app id (AppName). Empty: the executable's
    // name, and that name capitalised for the class (toolkit/base/AppName.h).
    std::string AppName;
    std::string AppClass;
    std::string DesktopId; // the desktop entry's id, when it is not AppName
    TWindowRole Role = TWindowRole::Normal;
    /// For a Tooltip, the window it belongs to; Left and Top are then of its client area (device
    /// pixels), as for MovePopup.
    int Parent = 0;
};

enum class TEventKind : uint8_t {
    Wakeup, // nothing for a window: the loop was woken for a watched descriptor
    MouseDown, // Button, Shift, X, Y, Clicks (1 for a single press, 2 for the second of a double click...)
    MouseUp, // Button, Shift, X, Y
    MouseMove, // Shift, X, Y
    MouseLeave, // the pointer left the window (and another may have changed its shape)
    Wheel, // X, Y: notches turned, Y above 0 away from the user; Shift
    KeyDown, // Key, Shift, Repeat
    KeyUp, // Key, Shift
    Text, // Text: typed characters as Unicode
    Close, // the user asked to close the window
    Resize, // Width, Height: the new client size; the window's surface must be fetched again
    Exposed, // the window's contents were lost and must be presented again in full
    FocusGained, // the window became the keyboard focus; always before a key to a window told FocusLost
    FocusLost,
    FrameChanged, // the window manager announced other frame widths (FrameExtents tells them)
    Moved, // X, Y: the client area's new top-left on the screen (the window manager moved it)
    ScaleChanged, // the window's scale changed (WindowScale tells it); the form then asks for the
                  // device size that keeps its logical size, and a Resize follows as for any request
};

/// One input event, in client coordinates of its window (which may lie outside it while captured).
struct TBackendEvent {
    TEventKind Kind = TEventKind::Wakeup;
    int Window = 0;
    TMouseButton Button = TMouseButton::mbLeft;
    TShiftState Shift = 0;
    int X = 0;
    int Y = 0;
    int Clicks = 1;
    TKey Key = TKey::Unknown;
    bool Repeat = false;
    std::u32string Text;
    int Width = 0;
    int Height = 0;
    /// KeyDown, KeyUp and the Text a key typed: the key as the window system names it, for
    /// assistive technology, which hears every key first (a backend that cannot tell leaves
    /// KeySym 0). A key the layer has no TKey for comes as KeyDown/KeyUp of TKey::Unknown.
    uint32_t KeySym = 0; ///< X keysym
    uint32_t KeyCode = 0; ///< the hardware key
    uint32_t KeyState = 0; ///< the window system's modifier mask as the key went
    uint32_t KeyTime = 0; ///< the window system's time of the key, in milliseconds
    std::string KeyString; ///< the character it types, else its keysym's name
};

/// What the component layer needs from a window system: windows with a 32-bit framebuffer each
/// (0x00RRGGBB), events translated into TBackendEvent, mouse capture, clipboard and screen size.
/// Windows are named by ids above 0. A host does not call it: it opens one (OpenBackend, or a
/// backend class itself) and hands it to TApplication, whose forms use it. One backend serves the
/// whole program.
///
/// Device pixels and the scale: every size, position and coordinate in this interface (window
/// sizes, events, Present's rectangles, frame widths, the screen) is in device pixels, the
/// framebuffer's own. A window's scale is how many device pixels one logical pixel (the unit the
/// layout's numbers are in) spans: 1 at the standard 96 DPI, 2 on a screen of twice the density,
/// 1.25 or 1.5 on a fractional one. The backend reports it from its window system from the first
/// window on (X11: Xft.dpi in the RESOURCE_MANAGER property over 96, followed through PropertyNotify;
/// Wayland: the output's buffer scale, or wp_fractional_scale_v1 where offered; Windows: the
/// monitor's DPI over 96 and WM_DPICHANGED; SDL2: drawable over window size), except that
/// VORN_SCALE overrides it (ScaleOverride in toolkit/base/Scale.h; every backend applies it the
/// same way), and posts ScaleChanged whenever it changes. The form maps everything: a logical edge
/// v lies at device round(v x scale), and an event's device point goes back to the logical pixel
/// whose device pixels hold it.
class TBackend {
public:
    /// Closes what is still open of the window system.
    virtual ~TBackend() = default;

    /// Creates a hidden window; throws Exception when the window system refuses.
    virtual int OpenWindow(const TWindowParams& params) = 0;
    /// Destroys the window and its framebuffer.
    virtual void DestroyWindow(int window) = 0;
    /// Maps or unmaps the window.
    virtual void ShowWindow(int window, bool visible) = 0;
    /// Changes the window's title.
    virtual void SetWindowTitle(int window, const std::string& title) = 0;
    /// Replaces the window's icon (as TWindowParams gives it at creation), e.g. with the size of a new
    /// scale. Where the window system has no icon of the window's own, nothing happens.
    virtual void SetIcon(int /*window*/, const uint32_t* /*pixels*/, int /*size*/) { }
    /// Widths of the frame the window system draws around the client area; zeros when none. For a
    /// window not shown yet a backend may ask the window manager and wait briefly for the answer.
    virtual TRect FrameExtents(int window) = 0;
    /// Asks for a new client size in pixels; a Resize event tells when it took effect.
    virtual void SetClientSize(int window, int width, int height) = 0;
    /// The client size in pixels as the backend last knew it.
    virtual TSize ClientSize(int window) = 0;
    /// Device pixels per logical pixel of the window, from the window system or VORN_SCALE (above);
    /// for window 0, the scale a window opened now would start with. Never below 1.
    virtual double WindowScale(int /*window*/) { return 1.0; }

    /// The window's framebuffer, valid until the next Resize event of that window, and on a
    /// backend whose SurfaceMovesOnPresent is true only until the next Present: asked again then,
    /// it holds the picture presented so far.
    virtual TSurface Surface(int window) = 0;
    /// Whether the layer draws straight into the buffers the window system shows, so that after a
    /// Present the next drawing goes to another one (Surface asked again); false: one framebuffer.
    virtual bool SurfaceMovesOnPresent() const { return false; }
    /// Shows the given rectangles of the framebuffer on screen.
    virtual void Present(int window, std::span<const TRect> rects) = 0;

    /// Waits for the next event up to timeoutMs (-1: without limit). Returns false when none came,
    /// and at once when no event can ever come (a backend with nobody to send any).
    virtual bool WaitEvent(TBackendEvent& event, int timeoutMs) = 0;
    /// False for a backend whose events all come from its own queue (tests): once that is empty,
    /// waiting cannot bring more.
    virtual bool CanWait() const { return true; }

    /// While on, every mouse event goes to this window, wherever the pointer is.
    virtual void CaptureMouse(int window, bool on) = 0;
    /// Shows the pointer in this shape while it is over the window; a backend without shapes ignores it.
    virtual void SetCursor(int /*window*/, TCursor /*cursor*/) { }
    /// The clipboard's text; "" when it holds none, its owner does not answer, or the text is
    /// longer than kMaxClipboardBytes (a paste of it is refused, not cut short).
    virtual std::string ClipboardText() = 0;
    /// Puts text (UTF-8) on the clipboard.
    virtual void SetClipboardText(const std::string& text) = 0;
    /// The primary selection (the text last selected anywhere), as ClipboardText reads it.
    virtual std::string PrimaryText() { return {}; }
    /// Makes `text` the primary selection; window systems without one ignore it.
    virtual void SetPrimaryText(const std::string& /*text*/) { }

    /// Wakes WaitEvent when `fd` becomes readable and calls `ready` from the event loop, on the
    /// loop's own thread; WaitEvent then returns an event of kind Wakeup, so that the loop paints
    /// what `ready` changed. `ready` may unwatch its own descriptor. False when this backend
    /// cannot watch descriptors.
    virtual bool WatchDescriptor(int /*fd*/, std::function<void()> /*ready*/) { return false; }
    /// Stops watching `fd`; one not watched is ignored.
    virtual void UnwatchDescriptor(int /*fd*/) { }
    /// As WatchDescriptor, for `fd` becoming writable: a writer that must not block the loop
    /// waits so for room. Independent of the watch for reading; false when not supported.
    virtual bool WatchWritable(int /*fd*/, std::function<void()> /*ready*/) { return false; }
    /// Stops watching `fd` for room to write; one not watched is ignored.
    virtual void UnwatchWritable(int /*fd*/) { }
    /// The size of the primary screen in pixels.
    virtual TSize ScreenSize() = 0;
    /// Where the primary screen lies on the desktop, in pixels: a centred window goes there. On a
    /// desktop of several monitors it is one of them; a window system that tells no more gives the
    /// whole of ScreenSize.
    virtual TRect PrimaryScreen()
    {
        const TSize size = ScreenSize();
        return TRect::FromSize(0, 0, size.Width, size.Height);
    }

    // Popups and the screen's pixels. Each has a default that says "unavailable", so a backend that
    // cannot do one still builds, and what needs it (hints, the eyedropper) does nothing there.

    /// Whether OpenWindow makes TWindowRole::Tooltip windows and MovePopup places them. False: the
    /// toolkit shows no hints.
    virtual bool SupportsPopups() const { return false; }
    /// Moves a Tooltip window so that its top-left lies at `at` in its parent's client area (device
    /// pixels). The toolkit has kept it on the screen where ClientOrigin told it how; a backend whose
    /// window system places popups itself (Wayland) asks it to slide or flip the popup onto the output.
    virtual void MovePopup(int /*popup*/, TPoint /*at*/) { }
    /// Where a window's client (0, 0) lies on the screen in device pixels; none where the window
    /// system does not tell clients (Wayland).
    virtual std::optional<TPoint> ClientOrigin(int /*window*/) { return std::nullopt; }
    /// How long the pointer rests on a spot before its hint shows, in milliseconds: the desktop's
    /// setting where it has one (Windows: SPI_GETMOUSEHOVERTIME), else 500; X11 and Wayland desktops
    /// publish none (XSETTINGS has no such key). A host may choose its own: TApplication::SetHintPause.
    virtual int HoverDelayMs() { return 500; }

    /// What PickScreenColor reports: the colour of the pixel clicked (0x00BBGGRR), or none when the
    /// user cancelled with Escape or the pick could not finish.
    using TScreenColorDone = std::function<void(std::optional<TColor> color)>;
    /// Starts an eyedropper: the pointer becomes a crosshair over the whole screen, a click ends it
    /// with the colour of the pixel under the pointer, Escape ends it without one; `done` then runs
    /// once, from the event loop, after every grab is released. Until then the program's windows get
    /// no input. False, and `done` never runs, when this backend cannot (the default), or a pick is
    /// already running, or the window system refused (another client holds a grab). X11: a pointer
    /// and keyboard grab and one XGetImage of 1 x 1; Windows: the screen's device context; Wayland:
    /// the desktop portal's Screenshot.PickColor where offered.
    virtual bool PickScreenColor(TScreenColorDone /*done*/) { return false; }
    /// False where PickScreenColor can never succeed, so that a host offers no eyedropper there
    /// (SDL2, which reads no screen pixels); true where a pick may be tried, which may still refuse.
    virtual bool CanPickScreenColor() const { return true; }
};

} // namespace vorn
VORN_EXPORTS_END
