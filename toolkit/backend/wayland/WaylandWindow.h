#pragma once

#include <vorn/toolkit/backend/Backend.h>

#include "ShmBuffers.h"
#include "TitleBar.h"

#include <wayland-client.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;

namespace vorn {

class TWaylandGlobals;
class TWaylandPopup;

/// One window: a wl_surface with its xdg-shell roles and the shm buffers the layer draws into
/// straight: the one it drew last is shown, and the next drawing goes to one the compositor does
/// not hold, brought up to date first. A top-level one, unless it is a Tooltip of `parent`: then an
/// xdg_popup of the parent's surface while shown (TWaylandPopup). When the compositor draws no
/// frame, a top-level window draws its own (TTitleBar) around the client area, in the same buffers.
class TWaylandWindow {
public:
    using TPush = std::function<void(const TBackendEvent&)>;

    TWaylandWindow(TWaylandGlobals& globals, int id, const TWindowParams& params, TPush push,
        TWaylandWindow* parent = nullptr);
    ~TWaylandWindow();
    TWaylandWindow(const TWaylandWindow&) = delete;
    TWaylandWindow& operator=(const TWaylandWindow&) = delete;

    int Id() const { return m_id; }
    wl_surface* Surface() const { return m_surface; }
    xdg_toplevel* Toplevel() const { return m_toplevel; }

    void Show(bool visible);
    /// Shown, and configured by the compositor since.
    bool Mapped() const { return m_visible && m_configured; }
    /// A popup's place: `at` in its parent's client area, device pixels; `pointerY`, the pointer's
    /// row there when it is over the parent, is where a popup with no room below goes above.
    void MovePopup(TPoint at, std::optional<int> pointerY);
    /// A popup's parent, while it has one.
    TWaylandWindow* Parent() const { return m_parent; }
    /// `gone` is being destroyed: a popup of it is unmapped, and stays so.
    void ForgetParent(const TWaylandWindow* gone);
    void SetTitle(const std::string& title);
    /// The widths of the frame the window draws itself, in device pixels; zeros while the
    /// compositor draws one.
    TRect FrameExtents() const;
    /// The largest scale of the outputs the window is on.
    int BufferScale() const { return m_bufferScale; }
    /// Device pixels per surface pixel: the compositor's preferred scale, fractional too, where
    /// it tells one (wp_fractional_scale_v1), else the buffer scale.
    double DeviceScale() const { return m_deviceScale; }
    /// The layer's scale: VORN_SCALE's, else the device scale.
    double Scale() const;
    /// The outputs' scales may have changed: takes the one the window is on now, and tells the
    /// layer with ScaleChanged when its scale changed.
    void OutputsChanged();
    /// Takes the new size at once and tells the layer with a Resize event.
    void SetClientSize(int width, int height);
    TSize ClientSize() const { return m_client; }
    /// The client area of the buffer to draw into: one the compositor does not hold, unless every
    /// one is held (Drawable false).
    TSurface ClientSurface();
    /// Whether a buffer the compositor does not hold can be had now.
    bool Drawable() { return Writable() != nullptr; }
    /// Shows the rectangles of the buffer drawn into; before the first configure, or with every
    /// buffer held, they wait for the next chance.
    void Present(std::span<const TRect> rects);

    /// What of the window lies at device coordinates (x, y): the client area unless it is a frame
    /// of its own.
    TTitleBar::THit Hit(int x, int y) const;
    /// The cursor the layer asked for over the client area.
    TCursor Cursor = TCursor::crDefault;

private:
    static void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states);
    static void ToplevelClose(void* data, xdg_toplevel*);
    static void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial);
    static void DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode);
    static void SurfaceEnter(void* data, wl_surface*, wl_output* output);
    static void SurfaceLeave(void* data, wl_surface*, wl_output* output);
    static void PreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale);

    void UseScale(double deviceScale);
    int ToDevice(int surface) const;
    int ToSurface(int device) const;

    TSize Whole() const;
    void Reallocate(TSize oldClient, const TRect& oldFrame); // keeping the client's pixels
    TShmBuffer* Writable();
    void Drawn(std::span<const TRect> rects); // in window coordinates, into m_current
    void PaintFrame();
    bool Flush(); // whether it committed
    void SetGeometry();
    void MapPopup(bool visible); // takes or gives up the popup role
    TRect PopupPlace() const; // the anchor, in the parent's surface pixels
    void PopupDismissed();

    TWaylandGlobals& m_globals;
    int m_id;
    TPush m_push;
    std::string m_title;
    bool m_resizable;
    bool m_toldBound = false; // that a size past kMaxClientSide was cut down
    wl_surface* m_surface = nullptr;
    xdg_surface* m_xdgSurface = nullptr;
    xdg_toplevel* m_toplevel = nullptr;
    zxdg_toplevel_decoration_v1* m_decoration = nullptr;
    TShmBuffers m_buffers;
    TShmBuffer* m_current = nullptr; // of m_buffers: the latest picture, the whole window
    TSize m_client;
    std::vector<TRect> m_pending; // in window coordinates, waiting to be shown
    bool m_ownFrame;
    int m_bufferScale = 1;
    double m_deviceScale = 1;
    int m_committedScale = 1; // as the compositor was last told
    wp_fractional_scale_v1* m_fractional = nullptr;
    wp_viewport* m_viewport = nullptr; // with m_fractional
    double m_preferred = 0; // the compositor's scale, 0 until it tells one
    TSize m_viewportSize; // as the compositor was last told
    std::vector<wl_output*> m_outputs; // those the window is on
    bool m_visible = false;
    bool m_configured = false; // since it was last shown
    bool m_presented = false; // the layer has shown a picture: nothing is attached before it
    bool m_active = false;
    // From the last toplevel configure, applied with the surface configure that follows it.
    TSize m_configureSize;
    bool m_configureActive = false;
    // A Tooltip's.
    TWaylandWindow* m_parent = nullptr;
    std::unique_ptr<TWaylandPopup> m_popup;
    TPoint m_popupAt;
    std::optional<int> m_popupPointerY;
};

} // namespace vorn
