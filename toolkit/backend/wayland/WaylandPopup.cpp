#include "WaylandPopup.h"

#include "WaylandWindow.h"

#include "xdg-shell-client.h"

#include <algorithm>

namespace vorn {

TWaylandPopup::TWaylandPopup(xdg_wm_base* wmBase, wl_compositor* compositor, wl_surface* surface)
    : m_wmBase(wmBase)
    , m_surface(surface)
{
    // An empty input region: the pointer over the hint still reaches the cell beneath.
    wl_region* none = wl_compositor_create_region(compositor);
    wl_surface_set_input_region(surface, none);
    wl_region_destroy(none);
}

TWaylandPopup::~TWaylandPopup()
{
    Unmap();
}

xdg_positioner* TWaylandPopup::Positioner(const TRect& anchor, TSize size) const
{
    xdg_positioner* p = xdg_wm_base_create_positioner(m_wmBase);
    xdg_positioner_set_size(p, std::max(size.Width, 1), std::max(size.Height, 1));
    // Below the anchor; where the output ends, slid back onto it sideways, and flipped above the
    // anchor when there is no room below.
    xdg_positioner_set_anchor_rect(
        p, anchor.Left, anchor.Top, std::max(anchor.Width(), 1), std::max(anchor.Height(), 1));
    xdg_positioner_set_anchor(p, XDG_POSITIONER_ANCHOR_BOTTOM_LEFT);
    xdg_positioner_set_gravity(p, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(p,
        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y
            | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    return p;
}

xdg_surface* TWaylandPopup::Map(
    xdg_surface* parent, const TRect& anchor, TSize size, const xdg_surface_listener* listener, void* data)
{
    Unmap();
    m_xdgSurface = xdg_wm_base_get_xdg_surface(m_wmBase, m_surface);
    xdg_surface_add_listener(m_xdgSurface, listener, data);
    xdg_positioner* positioner = Positioner(anchor, size);
    m_popup = xdg_surface_get_popup(m_xdgSurface, parent, positioner);
    xdg_positioner_destroy(positioner);
    static const xdg_popup_listener popupListener = { Configure, Done, Repositioned };
    xdg_popup_add_listener(m_popup, &popupListener, this);
    return m_xdgSurface;
}

void TWaylandPopup::Unmap()
{
    if (m_popup)
        xdg_popup_destroy(m_popup);
    if (m_xdgSurface)
        xdg_surface_destroy(m_xdgSurface);
    m_popup = nullptr;
    m_xdgSurface = nullptr;
}

bool TWaylandPopup::Move(const TRect& anchor, TSize size)
{
    if (!m_popup || xdg_popup_get_version(m_popup) < XDG_POPUP_REPOSITION_SINCE_VERSION)
        return false;
    xdg_positioner* positioner = Positioner(anchor, size);
    xdg_popup_reposition(m_popup, positioner, ++m_moves);
    xdg_positioner_destroy(positioner);
    return true;
}

// The place the compositor chose comes with the surface's configure, which the window acknowledges;
// the size is the window's own.
void TWaylandPopup::Configure(void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t)
{ }

void TWaylandPopup::Done(void* data, xdg_popup*)
{
    auto& p = *static_cast<TWaylandPopup*>(data);
    p.Unmap();
    if (p.Dismissed)
        p.Dismissed();
}

void TWaylandPopup::Repositioned(void*, xdg_popup*, uint32_t)
{ }

// The popup side of a window: its role is taken when it is shown and given up when it is hidden, so
// that each showing is placed afresh by the compositor.

// From the pointer's row (when the pointer is over the parent, above the point) down to the point, so
// that a hint flipped for want of room below goes above the pointer, not over it.
TRect TWaylandWindow::PopupPlace() const
{
    const TRect f = m_parent->FrameExtents();
    const int s = m_parent->BufferScale();
    const int x = (m_popupAt.X + f.Left) / s, bottom = (m_popupAt.Y + f.Top) / s;
    int top = bottom - 1;
    if (m_popupPointerY && *m_popupPointerY < m_popupAt.Y)
        top = std::min(top, (*m_popupPointerY + f.Top) / s - 1);
    return { x, top, x + 1, bottom };
}

void TWaylandWindow::MapPopup(bool visible)
{
    m_popup->Unmap();
    m_xdgSurface = nullptr;
    // The compositor places a popup only of a parent it shows.
    if (!visible || !m_parent || !m_parent->Mapped())
        return;
    static const xdg_surface_listener listener = { SurfaceConfigure };
    const TSize whole = Whole();
    m_xdgSurface = m_popup->Map(m_parent->m_xdgSurface, PopupPlace(),
        { whole.Width / m_bufferScale, whole.Height / m_bufferScale }, &listener, this);
}

void TWaylandWindow::MovePopup(TPoint at, std::optional<int> pointerY)
{
    if (!m_popup)
        return;
    m_popupAt = at;
    m_popupPointerY = pointerY;
    if (!m_popup->Mapped())
        return; // placed there when next shown
    const TSize whole = Whole();
    if (!m_popup->Move(PopupPlace(), { whole.Width / m_bufferScale, whole.Height / m_bufferScale })) {
        Show(false);
        Show(true);
    }
}

void TWaylandWindow::ForgetParent(const TWaylandWindow* gone)
{
    if (m_parent != gone)
        return;
    Show(false); // a popup must go before its parent
    m_parent = nullptr;
}

void TWaylandWindow::PopupDismissed()
{
    m_xdgSurface = nullptr;
    m_visible = false;
    m_configured = false;
    TBackendEvent e;
    e.Kind = TEventKind::Close;
    e.Window = m_id;
    m_push(e);
}

} // namespace vorn
