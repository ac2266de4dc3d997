#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>

#include <memory>

VORN_EXPORTS_BEGIN
namespace vorn {

class TPortalColorPick;

/// Real windows on a Wayland compositor through libwayland-client: the framebuffer copied to
/// wl_shm buffers, xdg-shell windows with the compositor's decorations where it offers them and
/// a frame of their own where it does not, keys and text through xkbcommon, the clipboard and
/// the primary selection both ways. The compositor places windows: a client cannot. One per program.
class TWaylandBackend : public TBackend {
public:
    /// Connects to $WAYLAND_DISPLAY; throws Exception with a one-line reason when there is no
    /// compositor or it lacks what a window needs.
    TWaylandBackend();
    ~TWaylandBackend() override;
    TWaylandBackend(const TWaylandBackend&) = delete;
    TWaylandBackend& operator=(const TWaylandBackend&) = delete;

    int OpenWindow(const TWindowParams& params) override;
    void DestroyWindow(int window) override;
    void ShowWindow(int window, bool visible) override;
    void SetWindowTitle(int window, const std::string& title) override;
    /// The widths of the frame the window draws itself; zeros where the compositor draws one.
    TRect FrameExtents(int window) override;
    void SetClientSize(int window, int width, int height) override;
    TSize ClientSize(int window) override;
    /// The largest buffer scale of the outputs the window is on (the first output's for window 0),
    /// unless VORN_SCALE says otherwise.
    double WindowScale(int window) override;

    /// The buffer to draw into: the layer draws straight into the window's shm buffers.
    TSurface Surface(int window) override;
    bool SurfaceMovesOnPresent() const override;
    void Present(int window, std::span<const TRect> rects) override;

    /// Waits on the compositor's connection, the watched descriptors and the pipes of texts being
    /// sent; a held key's repeat wakes it too.
    bool WaitEvent(TBackendEvent& event, int timeoutMs) override;

    /// A press holds the compositor's own grab until its release; there is no other.
    void CaptureMouse(int window, bool on) override;
    /// The shape from the cursor theme.
    void SetCursor(int window, TCursor cursor) override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    std::string PrimaryText() override;
    void SetPrimaryText(const std::string& text) override;
    bool WatchDescriptor(int fd, std::function<void()> ready) override;
    void UnwatchDescriptor(int fd) override;
    /// The first output's size: the compositor places the windows.
    TSize ScreenSize() override;

    /// Tooltips are xdg_popups of their parent, which the compositor keeps on the output.
    bool SupportsPopups() const override { return true; }
    void MovePopup(int popup, TPoint at) override;
    /// Through the desktop portal's Screenshot.PickColor on the session bus, where one answers.
    bool PickScreenColor(TScreenColorDone done) override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
    // Made on the first pick; gone before the loop it is served from.
    std::unique_ptr<TPortalColorPick> m_portal;
};

} // namespace vorn
VORN_EXPORTS_END
