#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>

#include <memory>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Real windows on Windows through the Win32 API: each window's framebuffer a device-independent
/// bitmap copied to the screen with SetDIBitsToDevice, keys and text from the message loop's own
/// translation (dead keys included), the clipboard as CF_UNICODETEXT, the scale from the
/// monitor's DPI (the program declares itself per-monitor aware in its manifest). One per program,
/// on the thread that runs the loop.
///
/// WatchDescriptor takes handles of waitable kernel objects (an event's, a process's), not file
/// descriptors: a handle's value fits an int. Sockets and pipes are not waitable this way.
class TWin32Backend : public TBackend {
public:
    /// Registers the window class; throws Exception when Windows refuses.
    TWin32Backend();
    ~TWin32Backend() override;
    TWin32Backend(const TWin32Backend&) = delete;
    TWin32Backend& operator=(const TWin32Backend&) = delete;

    /// The position is the outer window's, relative to the primary monitor's work area.
    int OpenWindow(const TWindowParams& params) override;
    void DestroyWindow(int window) override;
    void ShowWindow(int window, bool visible) override;
    void SetWindowTitle(int window, const std::string& title) override;
    void SetIcon(int window, const uint32_t* pixels, int size) override;
    /// The frame AdjustWindowRectEx gives for the window's style.
    TRect FrameExtents(int window) override;
    void SetClientSize(int window, int width, int height) override;
    TSize ClientSize(int window) override;
    /// The window's monitor DPI over 96 (for window 0 the system's), unless VORN_SCALE says.
    double WindowScale(int window) override;
    TSurface Surface(int window) override;
    /// Copies the rectangles to the window; nothing is shown before the window's first paint.
    void Present(int window, std::span<const TRect> rects) override;
    /// Waits with MsgWaitForMultipleObjectsEx for a message or a watched handle.
    bool WaitEvent(TBackendEvent& event, int timeoutMs) override;
    void CaptureMouse(int window, bool on) override;
    void SetCursor(int window, TCursor cursor) override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    bool WatchDescriptor(int handle, std::function<void()> ready) override;
    void UnwatchDescriptor(int handle) override;
    /// The primary monitor's work area: the screen less the task bar.
    TSize ScreenSize() override;

    /// Tooltips are WS_POPUP tool windows owned by their parent, topmost, shown without activation
    /// and never activated by a click.
    bool SupportsPopups() const override { return true; }
    void MovePopup(int popup, TPoint at) override;
    /// Relative to the primary monitor's work area, as the positions OpenWindow takes.
    std::optional<TPoint> ClientOrigin(int window) override;
    /// SPI_GETMOUSEHOVERTIME.
    int HoverDelayMs() override;
    /// A copy of the screen's device context under a crosshair (Win32ScreenPicker.h).
    bool PickScreenColor(TScreenColorDone done) override;

    struct TImpl;

private:
    std::unique_ptr<TImpl> m_impl;
};

} // namespace vorn
VORN_EXPORTS_END
