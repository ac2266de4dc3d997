#include <vorn/toolkit/core/Control.h>

#include <vorn/toolkit/core/UserActions.h>
#include <vorn/toolkit/core/WinControl.h>
#include <vorn/toolkit/core/WindowHost.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace vorn {

namespace {

// The limit must be non-negative and fit an int, so that the cast loses nothing.
int Clamped(int64_t v, int64_t limit)
{
    return static_cast<int>(std::clamp<int64_t>(v, -limit, limit));
}

} // namespace

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner)
{ }

TControl::~TControl()
{
    if (WindowHost* host = Host()) {
        // What it covered shows again; a window being torn down as a whole ignores this.
        if (m_visible && m_parent->HandleAllocated())
            host->InvalidateWindowRect(WindowRect());
        host->ControlRemoved(this);
        host->ControlLeaving(this);
    }
    if (m_parent) {
        GeometryChanged();
        m_parent->RemoveControl(this);
    }
}

WindowHost* TControl::Host() const
{
    const TControl* c = this;
    while (c->m_parent)
        c = c->m_parent;
    return c->IsWindowed() ? static_cast<const TWinControl*>(c)->OwnHost() : nullptr;
}

void TControl::GeometryChanged() const
{
    if (WindowHost* host = Host())
        host->GeometryChanged();
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == m_parent)
        return;
    if (m_parent) {
        Invalidate();
        if (WindowHost* host = Host()) {
            host->ControlRemoved(this);
            host->ControlLeaving(this);
        }
        GeometryChanged();
        m_parent->RemoveControl(this);
    }
    m_parent = parent;
    if (m_parent) {
        m_parent->InsertControl(this);
        GeometryChanged();
        if (m_parentFont)
            m_font = m_parent->Font();
        Invalidate();
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left = Clamped(left, kMaxCoordinate);
    top = Clamped(top, kMaxCoordinate);
    width = Clamped(width, kMaxCoordinate);
    height = Clamped(height, kMaxCoordinate);
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    // Sent before the fields change, while the old rectangle can still be read. The comparison
    // above uses clamped numbers, so asking for 20,000,000 at 16,777,216 is no move.
    if (m_visible && m_parent && m_parent->HandleAllocated() && !Destroying())
        if (WindowHost* host = Host())
            host->ControlMoving(this);
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    GeometryChanged();
}

void TControl::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    if (!visible) {
        // Has to precede the change of m_visible: InvalidateRect ignores a hidden control, and the
        // place it covered would not be repainted. When showing, the same check demands the
        // reverse order.
        Invalidate();
        if (WindowHost* host = Host())
            host->ControlRemoved(this);
    }
    m_visible = visible;
    GeometryChanged();
    if (visible)
        Invalidate();
}

bool TControl::HintAt(TPoint, THint& hint) const
{
    if (Hint.empty())
        return false;
    hint = { Hint, ClientRect() };
    return true;
}

bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->m_parent)
        if (!c->m_visible)
            return false;
    const WindowHost* host = Host();
    return host && host->HandleAllocated();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        if (WindowHost* host = Host())
            host->ControlRemoved(this);
    Invalidate();
}

void TControl::Invalidate()
{
    InvalidateRect(ClientRect());
}

void TControl::InvalidateRect(const TRect& r)
{
    if (!m_visible || !m_parent || !m_parent->HandleAllocated() || Destroying())
        return;
    if (WindowHost* host = Host())
        host->InvalidateWindowRect(r.Offset(WindowOrigin().X, WindowOrigin().Y).Intersect(WindowRect()));
}

void TControl::SetCaption(std::string caption)
{
    if (caption == m_caption)
        return;
    m_caption = std::move(caption);
    CaptionChanged();
}

void TControl::SetFont(const TFont& font)
{
    m_font = font;
    // From now on SetParent leaves the font alone instead of copying the new parent's.
    m_parentFont = false;
    FontChanged();
}

void TControl::SetColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    Invalidate();
}

TPoint TControl::WindowOrigin() const
{
    if (!m_parent)
        return { 0, 0 };
    // In 64 bits: controls nested at extreme places add up past an int; far away stays far away.
    const TPoint p = m_parent->ClientWindowOrigin();
    // This is 1,073,741,824; with the largest width, 16,777,216, added, the edges in WindowRect
    // still fit an int.
    constexpr int64_t kFar = int64_t { kMaxCoordinate } << 6;
    return { Clamped(int64_t { p.X } + m_left, kFar), Clamped(int64_t { p.Y } + m_top, kFar) };
}

TRect TControl::WindowRect() const
{
    const TPoint p = WindowOrigin();
    return TRect::FromSize(p.X, p.Y, m_width, m_height);
}

TPoint TControl::WindowToClient(TPoint p) const
{
    // In 64 bits: a captured release far outside the window stays far away instead of overflowing.
    const TPoint o = WindowOrigin();
    constexpr int64_t kLimit = std::numeric_limits<int>::max();
    return { Clamped(int64_t { p.X } - o.X, kLimit), Clamped(int64_t { p.Y } - o.Y, kLimit) };
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The handler comes last because it may free this control; no member may be touched after it.
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::DescribeAccessible(TAccessibleNode& node)
{
    node.Source = this;
    node.Role = TAccessibleRole::Panel;
    // Enabled and Showing take the parents into account while Visible is the control's own flag,
    // so a control on a hidden parent can report Visible without Showing.
    node.Set(TAccessibleState::Enabled, EnabledInParents(*this));
    node.Set(TAccessibleState::Visible, Visible());
    node.Set(TAccessibleState::Showing, Showing());
    node.Extents = WindowRect();
}

} // namespace vorn
