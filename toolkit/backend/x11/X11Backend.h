#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>

#include <memory>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Real windows on an X server through Xlib: the framebuffer in shared memory (MIT-SHM) where
/// the server can attach it, keys and text through xkbcommon, the clipboard and the primary
/// selection both ways. One per program.
class TX11Backend : public TBackend {
public:
    /// Connects to $DISPLAY; throws Exception with a one-line reason when there is no display or
    /// its visual cannot show the framebuffer (anything but TrueColor of 15 bits or more).
    TX11Backend();
    ~TX11Backend() override;
    TX11Backend(const TX11Backend&) = delete;
    TX11Backend& operator=(const TX11Backend&) = delete;

    int OpenWindow(const TWindowParams& params) override;
    void DestroyWindow(int window) override;
    void ShowWindow(int window, bool visible) override;
    void SetWindowTitle(int window, const std::string& title) override;
    void SetIcon(int window, const uint32_t* pixels, int size) override;
    /// The widths the window manager announced in _NET_FRAME_EXTENTS; zeros without one.
    TRect FrameExtents(int window) override;
    void SetClientSize(int window, int width, int height) override;
    /// The size the server last reported.
    TSize ClientSize(int window) override;
    /// Xft.dpi over 96 (the desktop's one setting, followed while the program runs), or VORN_SCALE.
    double WindowScale(int window) override;

    /// The window's framebuffer, 0x00RRGGBB.
    TSurface Surface(int window) override;
    /// Sends the rectangles; the pixels are not drawn into again until the server has read them.
    void Present(int window, std::span<const TRect> rects) override;

    /// Waits on the X connection and the watched descriptors. After watched descriptors were
    /// served it returns an event of kind Wakeup, so the loop paints what they changed.
    bool WaitEvent(TBackendEvent& event, int timeoutMs) override;

    /// A press already holds the server's own grab until its release: a request is made only
    /// when no button is down, and that grab ends with the buttons, the focus or the window.
    void CaptureMouse(int window, bool on) override;
    /// The shape from the server's cursor font, made at its first use.
    void SetCursor(int window, TCursor cursor) override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    std::string PrimaryText() override;
    void SetPrimaryText(const std::string& text) override;
    bool WatchDescriptor(int fd, std::function<void()> ready) override;
    bool WatchWritable(int fd, std::function<void()> ready) override;
    void UnwatchWritable(int fd) override;
    void UnwatchDescriptor(int fd) override;
    TSize ScreenSize() override;
    /// The primary monitor as RandR lists it (X11Monitors.h), asked once.
    TRect PrimaryScreen() override;
    /// Tooltips are override-redirect windows (X11Window.h), placed in root coordinates.
    bool SupportsPopups() const override { return true; }
    void MovePopup(int popup, TPoint at) override;
    /// Asked of the server (a round trip).
    std::optional<TPoint> ClientOrigin(int window) override;
    /// A pointer and keyboard grab on the root with a crosshair (X11ScreenPicker.h).
    bool PickScreenColor(TScreenColorDone done) override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

} // namespace vorn
VORN_EXPORTS_END
