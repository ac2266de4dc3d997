#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>

#include <memory>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Real windows through SDL2 (X11, Wayland and elsewhere), drawn in software into each window's
/// own surface and handed over rectangle by rectangle. One per program; OpenBackend chooses it
/// when VORN_BACKEND is "sdl2". SDL's headers stay inside: a host only links vorn::backend_sdl2.
class TSdl2Backend : public TBackend {
public:
    /// Starts SDL's video; throws Exception when there is no display to open windows on.
    TSdl2Backend();
    /// Closes every window left and quits SDL.
    ~TSdl2Backend() override;
    TSdl2Backend(const TSdl2Backend&) = delete;
    TSdl2Backend& operator=(const TSdl2Backend&) = delete;

    /// Creates a hidden window; throws Exception when SDL cannot create it.
    int OpenWindow(const TWindowParams& params) override;
    /// Destroys the window; its surface is gone with it.
    void DestroyWindow(int window) override;
    /// Maps or unmaps the window.
    void ShowWindow(int window, bool visible) override;
    /// Changes the title in the window's frame.
    void SetWindowTitle(int window, const std::string& title) override;
    void SetIcon(int window, const uint32_t* pixels, int size) override;
    /// The window manager's frame widths; zeros without a window manager.
    TRect FrameExtents(int window) override;
    /// Asks for a new client size; a Resize event follows once it took effect.
    void SetClientSize(int window, int width, int height) override;
    /// The client size as SDL last knew it.
    TSize ClientSize(int window) override;
    /// The drawable size over the window size, or VORN_SCALE; mouse and sizes are in drawable pixels.
    double WindowScale(int window) override;

    /// The window's SDL surface, 0x00RRGGBB; fetched again after each Resize.
    TSurface Surface(int window) override;
    /// Copies the given rectangles of the surface to the screen, clipped to it.
    void Present(int window, std::span<const TRect> rects) override;

    /// Blocks in SDL until a translated event arrives or the timeout passes.
    bool WaitEvent(TBackendEvent& event, int timeoutMs) override;

    /// Watches fd from a thread of its own; WaitEvent returns an event of kind Wakeup once the
    /// callback has run.
    bool WatchDescriptor(int fd, std::function<void()> ready) override;
    void UnwatchDescriptor(int fd) override;

    /// Keeps mouse events coming to the window while the pointer is outside it.
    void CaptureMouse(int window, bool on) override;
    /// Shows one of SDL's system cursors; SDL has one pointer shape for all the program's windows.
    void SetCursor(int window, TCursor cursor) override;
    /// The clipboard's text, or "" when it holds none.
    std::string ClipboardText() override;
    /// Puts text on the clipboard.
    void SetClipboardText(const std::string& text) override;
    /// The primary selection's text, or "" when there is none.
    std::string PrimaryText() override;
    void SetPrimaryText(const std::string& text) override;
    /// The bounds of the primary display.
    TSize ScreenSize() override;
    /// SDL's first display, which on X11 is the primary monitor.
    TRect PrimaryScreen() override;

    /// On SDL's X11 driver: a Tooltip is an SDL_WINDOW_TOOLTIP window (override-redirect, typed a
    /// tooltip, transient for its parent), shown without taking the focus and placed in screen
    /// coordinates from its parent's. Elsewhere SDL 2.26 cannot place one by its parent: no hints.
    bool SupportsPopups() const override;
    void MovePopup(int popup, TPoint at) override;
    /// Where SDL last knew the window's client area on the screen; none where popups are unsupported.
    std::optional<TPoint> ClientOrigin(int window) override;
    /// SDL reads no pixels of the screen: the eyedropper is unavailable here, and `done` never runs.
    bool PickScreenColor(TScreenColorDone done) override;
    bool CanPickScreenColor() const override { return false; }

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};

} // namespace vorn
VORN_EXPORTS_END
