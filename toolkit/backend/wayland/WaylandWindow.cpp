#include "WaylandWindow.h"

#include "WaylandGlobals.h"
#include "WaylandPopup.h"

#include <vorn/toolkit/base/AppName.h>
#include <vorn/toolkit/base/Rounding.h>
#include <vorn/toolkit/base/Scale.h>

#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <algorithm>
#include <cstring>

namespace vorn {

namespace {

// Past this many, the rectangles waiting to be shown are sent as one that covers them all.
constexpr size_t kMaxDamage = 32;

TRect Clipped(const TRect& r, TSize size)
{
    return { std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, size.Width),
        std::min(r.Bottom, size.Height) };
}

// The compositor's preferred scale comes in 120ths.
constexpr double kScaleDenominator = 120.0;

} // namespace

int TWaylandWindow::ToDevice(int surface) const
{
    return static_cast<int>(Floor(surface * m_deviceScale + 0.5));
}

int TWaylandWindow::ToSurface(int device) const
{
    return static_cast<int>(Floor(device / m_deviceScale + 0.5));
}

TWaylandWindow::TWaylandWindow(
    TWaylandGlobals& globals, int id, const TWindowParams& params, TPush push, TWaylandWindow* parent)
    : m_globals(globals)
    , m_id(id)
    , m_push(std::move(push))
    , m_title(params.Title)
    , m_resizable(params.Resizable)
    , m_buffers(globals.Shm)
    , m_client { BoundClientSize(params.Width, params.Height, m_toldBound) }
    , m_ownFrame(!globals.Decorations && !parent)
    , m_parent(parent)
    , m_popupAt { params.Left, params.Top }
{
    m_surface = wl_compositor_create_surface(globals.Compositor);
    wl_surface_set_user_data(m_surface, this);
    static const wl_surface_listener outputsListener = { SurfaceEnter, SurfaceLeave };
    wl_surface_add_listener(m_surface, &outputsListener, this);
    // Until the compositor says which outputs the window is on, the scale it most likely gets.
    m_bufferScale = parent ? parent->BufferScale() : globals.Scale();
    m_deviceScale = parent ? parent->m_deviceScale : m_bufferScale;
    if (globals.FractionalScales) {
        m_fractional
            = wp_fractional_scale_manager_v1_get_fractional_scale(globals.FractionalScales, m_surface);
        static const wp_fractional_scale_v1_listener fractionalListener = { PreferredScale };
        wp_fractional_scale_v1_add_listener(m_fractional, &fractionalListener, this);
        m_viewport = wp_viewporter_get_viewport(globals.Viewporter, m_surface);
    }
    m_buffers.Released = [this] { Flush(); };
    if (parent) {
        m_popup = std::make_unique<TWaylandPopup>(globals.WmBase, globals.Compositor, m_surface);
        m_popup->Dismissed = [this] { PopupDismissed(); };
        Reallocate(m_client, FrameExtents());
        return;
    }
    m_xdgSurface = xdg_wm_base_get_xdg_surface(globals.WmBase, m_surface);
    static const xdg_surface_listener surfaceListener = { SurfaceConfigure };
    xdg_surface_add_listener(m_xdgSurface, &surfaceListener, this);
    m_toplevel = xdg_surface_get_toplevel(m_xdgSurface);
    static const xdg_toplevel_listener toplevelListener
        = { ToplevelConfigure, ToplevelClose, nullptr, nullptr };
    xdg_toplevel_add_listener(m_toplevel, &toplevelListener, this);
    xdg_toplevel_set_title(m_toplevel, m_title.c_str());
    // The desktop entry's id, else the application's name: the compositor finds the icon there.
    const std::string appId = !params.DesktopId.empty() ? params.DesktopId
        : params.AppName.empty()                        ? ExecutableName()
                                                        : params.AppName;
    if (!appId.empty())
        xdg_toplevel_set_app_id(m_toplevel, appId.c_str());
    if (globals.Decorations) {
        m_decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(globals.Decorations, m_toplevel);
        static const zxdg_toplevel_decoration_v1_listener decorationListener = { DecorationConfigure };
        zxdg_toplevel_decoration_v1_add_listener(m_decoration, &decorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(m_decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    Reallocate(m_client, FrameExtents());
}

TWaylandWindow::~TWaylandWindow()
{
    if (m_decoration)
        zxdg_toplevel_decoration_v1_destroy(m_decoration);
    if (m_viewport)
        wp_viewport_destroy(m_viewport);
    if (m_fractional)
        wp_fractional_scale_v1_destroy(m_fractional);
    if (m_toplevel)
        xdg_toplevel_destroy(m_toplevel);
    if (m_popup)
        m_popup.reset(); // with its xdg_surface
    else
        xdg_surface_destroy(m_xdgSurface);
    wl_surface_destroy(m_surface);
}

TRect TWaylandWindow::FrameExtents() const
{
    if (!m_ownFrame)
        return {};
    const TRect e = TTitleBar::Extents();
    return { ToDevice(e.Left), ToDevice(e.Top), ToDevice(e.Right), ToDevice(e.Bottom) };
}

double TWaylandWindow::Scale() const
{
    return ClampScale(ScaleOverride().value_or(m_deviceScale));
}

void TWaylandWindow::PreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale)
{
    auto& w = *static_cast<TWaylandWindow*>(data);
    if (scale == 0)
        return;
    w.m_preferred = scale / kScaleDenominator;
    w.UseScale(w.m_preferred);
}

void TWaylandWindow::OutputsChanged()
{
    int scale = 0;
    for (const auto& o : m_globals.Outputs)
        if (std::find(m_outputs.begin(), m_outputs.end(), o->Output) != m_outputs.end())
            scale = std::max(scale, o->Scale);
    if (scale == 0)
        scale = m_globals.Scale();
    m_bufferScale = scale;
    // Where the compositor tells a scale of its own, that one counts.
    UseScale(m_preferred > 0 ? m_preferred : scale);
}

void TWaylandWindow::UseScale(double deviceScale)
{
    if (deviceScale == m_deviceScale)
        return;
    const double before = Scale();
    const TRect oldFrame = FrameExtents();
    m_deviceScale = deviceScale;
    // The client keeps its device size until the layer asks for another; the frame takes the new scale.
    Reallocate(m_client, oldFrame);
    if (Scale() != before) {
        TBackendEvent e;
        e.Kind = TEventKind::ScaleChanged;
        e.Window = m_id;
        m_push(e);
    }
    if (FrameExtents() != oldFrame) {
        TBackendEvent e;
        e.Kind = TEventKind::FrameChanged;
        e.Window = m_id;
        m_push(e);
    }
    Flush();
}

void TWaylandWindow::SurfaceEnter(void* data, wl_surface*, wl_output* output)
{
    auto& w = *static_cast<TWaylandWindow*>(data);
    w.m_outputs.push_back(output);
    w.OutputsChanged();
}

void TWaylandWindow::SurfaceLeave(void* data, wl_surface*, wl_output* output)
{
    auto& w = *static_cast<TWaylandWindow*>(data);
    std::erase(w.m_outputs, output);
    w.OutputsChanged();
}

TSize TWaylandWindow::Whole() const
{
    const TRect f = FrameExtents();
    return { m_client.Width + f.Left + f.Right, m_client.Height + f.Top + f.Bottom };
}

void TWaylandWindow::Reallocate(TSize oldClient, const TRect& oldFrame)
{
    const TShmBuffer* old = m_current;
    const TSize whole = Whole();
    m_current = m_buffers.Make(whole.Width, whole.Height);
    m_current->Stale.clear();
    // What the layer drew stays until it draws again.
    if (old) {
        const int oldStride = old->Width();
        const TSurface from { oldClient.Width, oldClient.Height, oldStride,
            old->Pixels() + static_cast<ptrdiff_t>(oldFrame.Top) * oldStride + oldFrame.Left };
        const TSurface now = ClientSurface();
        for (int y = 0; y < std::min(from.Height, now.Height); ++y)
            std::memcpy(now.Row(y), from.Row(y), static_cast<size_t>(std::min(from.Width, now.Width)) * 4);
    }
    m_buffers.Prune(whole.Width, whole.Height);
    m_pending.clear();
    const TRect all[] = { { 0, 0, whole.Width, whole.Height } };
    Drawn(all);
    PaintFrame();
    // The compositor keeps the window at least this large (in its own, surface pixels): room for
    // the frame and a little more.
    const TRect f = m_ownFrame ? TTitleBar::Extents() : TRect {};
    const int minWidth = f.Left + f.Right + 100, minHeight = f.Top + f.Bottom + 1;
    if (!m_toplevel) {
        // A popup's size is its own.
    } else if (m_resizable) {
        xdg_toplevel_set_min_size(m_toplevel, minWidth, minHeight);
        xdg_toplevel_set_max_size(m_toplevel, 0, 0);
    } else {
        xdg_toplevel_set_min_size(m_toplevel, ToSurface(whole.Width), ToSurface(whole.Height));
        xdg_toplevel_set_max_size(m_toplevel, ToSurface(whole.Width), ToSurface(whole.Height));
    }
    SetGeometry();
}

// The buffer the compositor holds stays as it is: the next drawing goes to a free one, which first
// takes from the latest picture what it lacks.
TShmBuffer* TWaylandWindow::Writable()
{
    if (!m_current->Busy)
        return m_current;
    const TSize whole = Whole();
    TShmBuffer* next = m_buffers.Free(whole.Width, whole.Height);
    if (!next)
        return nullptr;
    for (const TRect& area : next->Stale) {
        const TRect r = Clipped(area, whole);
        for (int y = r.Top; y < r.Bottom; ++y) {
            const size_t at
                = static_cast<size_t>(y) * static_cast<size_t>(whole.Width) + static_cast<size_t>(r.Left);
            std::memcpy(next->Pixels() + at, m_current->Pixels() + at, static_cast<size_t>(r.Width()) * 4);
        }
    }
    next->Stale.clear();
    m_current = next;
    return next;
}

void TWaylandWindow::Drawn(std::span<const TRect> rects)
{
    m_pending.insert(m_pending.end(), rects.begin(), rects.end());
    m_buffers.Changed(m_current, { rects.begin(), rects.end() });
}

void TWaylandWindow::SetGeometry()
{
    if (!m_xdgSurface)
        return; // a popup not shown
    const TSize whole = Whole();
    xdg_surface_set_window_geometry(m_xdgSurface, 0, 0, ToSurface(whole.Width), ToSurface(whole.Height));
}

TSurface TWaylandWindow::ClientSurface()
{
    const TShmBuffer* b = Writable();
    if (!b)
        b = m_current; // every one held, for longer than the backend waits
    const TRect f = FrameExtents();
    const TSize whole = Whole();
    return { m_client.Width, m_client.Height, whole.Width,
        b->Pixels() + static_cast<ptrdiff_t>(f.Top) * whole.Width + f.Left, Scale() };
}

void TWaylandWindow::PaintFrame()
{
    if (!m_ownFrame)
        return;
    const TSize whole = Whole();
    const TShmBuffer* b = Writable();
    if (!b)
        b = m_current;
    TTitleBar::Paint(
        { whole.Width, whole.Height, whole.Width, b->Pixels(), m_deviceScale }, m_title, m_active);
    const TRect f = FrameExtents();
    const TRect frame[] = { { 0, 0, whole.Width, f.Top }, { 0, f.Top, f.Left, whole.Height },
        { whole.Width - f.Right, f.Top, whole.Width, whole.Height },
        { f.Left, whole.Height - f.Bottom, whole.Width - f.Right, whole.Height } };
    Drawn(frame);
}

void TWaylandWindow::Show(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    m_configured = false;
    if (m_popup)
        MapPopup(visible);
    if (visible) {
        // The first commit carries no buffer: the compositor answers with the first configure,
        // and the picture is attached only after it.
        wl_surface_attach(m_surface, nullptr, 0, 0);
        SetGeometry();
        wl_surface_commit(m_surface);
        const TSize whole = Whole();
        m_pending.push_back({ 0, 0, whole.Width, whole.Height }); // the same picture, all of it again
    } else {
        wl_surface_attach(m_surface, nullptr, 0, 0);
        wl_surface_commit(m_surface);
    }
}

void TWaylandWindow::SetTitle(const std::string& title)
{
    m_title = title;
    if (m_toplevel)
        xdg_toplevel_set_title(m_toplevel, title.c_str());
    PaintFrame();
    Flush();
}

void TWaylandWindow::SetClientSize(int width, int height)
{
    const TSize size = BoundClientSize(width, height, m_toldBound);
    if (size == m_client)
        return;
    const TSize old = m_client;
    m_client = size;
    Reallocate(old, FrameExtents());
    TBackendEvent e;
    e.Kind = TEventKind::Resize;
    e.Window = m_id;
    e.Width = size.Width;
    e.Height = size.Height;
    m_push(e);
}

void TWaylandWindow::Present(std::span<const TRect> rects)
{
    const TRect f = FrameExtents();
    std::vector<TRect> drawn;
    for (const TRect& r : rects) {
        const TRect inClient = Clipped(r, m_client);
        if (!inClient.IsEmpty())
            drawn.push_back({ inClient.Left + f.Left, inClient.Top + f.Top, inClient.Right + f.Left,
                inClient.Bottom + f.Top });
    }
    Drawn(drawn);
    m_presented = true;
    Flush();
}

bool TWaylandWindow::Flush()
{
    if (!m_visible || !m_configured || !m_presented || m_pending.empty())
        return false;
    const TSize whole = Whole();
    // Held still: drawn into while every buffer was held. A free one takes the picture.
    TShmBuffer* buffer = m_current->Busy ? Writable() : m_current;
    if (!buffer)
        return false; // a release comes, and brings this back
    if (m_pending.size() > kMaxDamage) {
        TRect all = m_pending.front();
        for (const TRect& r : m_pending)
            all = { std::min(all.Left, r.Left), std::min(all.Top, r.Top), std::max(all.Right, r.Right),
                std::max(all.Bottom, r.Bottom) };
        m_pending = { all };
    }
    // The unused top byte opaque: some compositors' screenshots read it as alpha.
    for (const TRect& area : m_pending) {
        const TRect r = Clipped(area, whole);
        for (int y = r.Top; y < r.Bottom; ++y) {
            uint32_t* row = buffer->Pixels() + static_cast<size_t>(y) * static_cast<size_t>(whole.Width);
            for (int x = r.Left; x < r.Right; ++x)
                row[x] |= 0xFF000000u;
        }
    }
    // Buffers are in device pixels. A viewport shows one at the surface's size whatever the scale;
    // without one, a size the scale does not divide is shown unscaled, as the compositor takes no other.
    const auto integral = static_cast<int>(m_deviceScale);
    const int scale = m_viewport                                      ? 1
        : whole.Width % integral == 0 && whole.Height % integral == 0 ? integral
                                                                      : 1;
    if (scale != m_committedScale) {
        wl_surface_set_buffer_scale(m_surface, scale);
        m_committedScale = scale;
    }
    const TSize shown { ToSurface(whole.Width), ToSurface(whole.Height) };
    if (m_viewport && shown != m_viewportSize) {
        wp_viewport_set_destination(m_viewport, shown.Width, shown.Height);
        m_viewportSize = shown;
    }
    wl_surface_attach(m_surface, buffer->Buffer(), 0, 0);
    for (const TRect& r : m_pending) {
        const TRect c = Clipped(r, whole);
        if (!c.IsEmpty())
            wl_surface_damage_buffer(m_surface, c.Left, c.Top, c.Width(), c.Height());
    }
    wl_surface_commit(m_surface);
    buffer->Busy = true;
    m_pending.clear();
    return true;
}

TTitleBar::THit TWaylandWindow::Hit(int x, int y) const
{
    if (!m_ownFrame)
        return {};
    const TSize whole = Whole();
    return TTitleBar::HitTest(static_cast<int>(x / m_deviceScale), static_cast<int>(y / m_deviceScale),
        ToSurface(whole.Width), ToSurface(whole.Height));
}

void TWaylandWindow::ToplevelConfigure(
    void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states)
{
    auto& w = *static_cast<TWaylandWindow*>(data);
    w.m_configureSize = { width, height };
    w.m_configureActive = false;
    const auto* state = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof *state; ++i)
        if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED)
            w.m_configureActive = true;
}

void TWaylandWindow::ToplevelClose(void* data, xdg_toplevel*)
{
    auto& w = *static_cast<TWaylandWindow*>(data);
    TBackendEvent e;
    e.Kind = TEventKind::Close;
    e.Window = w.m_id;
    w.m_push(e);
}

void TWaylandWindow::DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode)
{
    auto& w = *static_cast<TWaylandWindow*>(data);
    const bool own = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
    if (own == w.m_ownFrame)
        return;
    // The client area stays; the layer hears of the other frame and fits its client to it.
    const TRect old = w.FrameExtents();
    w.m_ownFrame = own;
    w.Reallocate(w.m_client, old);
    TBackendEvent e;
    e.Kind = TEventKind::FrameChanged;
    e.Window = w.m_id;
    w.m_push(e);
}

void TWaylandWindow::SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial)
{
    auto& w = *static_cast<TWaylandWindow*>(data);
    xdg_surface_ack_configure(surface, serial);
    const TSize before = w.m_client;
    if (w.m_configureSize.Width > 0 && w.m_configureSize.Height > 0) {
        // The compositor's size is in surface pixels, the client's in device pixels.
        const TRect f = w.FrameExtents();
        w.SetClientSize(w.ToDevice(w.m_configureSize.Width) - f.Left - f.Right,
            w.ToDevice(w.m_configureSize.Height) - f.Top - f.Bottom);
    }
    const bool resized = w.m_client != before;
    if (w.m_configureActive != w.m_active) {
        w.m_active = w.m_configureActive;
        w.PaintFrame();
        TBackendEvent e;
        e.Kind = w.m_active ? TEventKind::FocusGained : TEventKind::FocusLost;
        e.Window = w.m_id;
        w.m_push(e);
    }
    w.m_configured = true;
    // A configure takes effect with the next commit: after a new size the one of the picture the
    // layer draws for it, else now, with what is drawn or bare.
    if (!resized && !w.Flush())
        wl_surface_commit(w.m_surface);
}

} // namespace vorn
