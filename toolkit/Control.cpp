/*
 * Keeps a control's place in the tree of parents, its bounds and its state, and turns changes into
 * repaint requests to the form at the root of that tree. The form is found by walking up the
 * parent links, so whatever the form must hear about a control has to be said before its link is
 * cut. A move marks the old area, changes the fields, then marks the new one. Canvases used
 * outside a paint pass bind themselves through the form and are dropped when the control moves, as
 * their origin and clip would be stale.
 */
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <limits>

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner)
{ }

TControl::~TControl()
{
    // The form is told first, while the parent link still leads to it, so that it keeps no capture
    // or focus pointer to this control.
    if (TForm* form = Form())
        form->ControlRemoved(this);
    if (m_parent)
        m_parent->RemoveControl(this);
}

TForm* TControl::Form() const
{
    const TControl* c = this;
    while (c->m_parent)
        c = c->m_parent;
    // Null when the topmost control is not a form, as in a tree not yet placed on one, or when the
    // form's own destructor has already finished.
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == m_parent)
        return;
    if (m_parent) {
        // Has to come before the removal: InvalidateRect does nothing for a control without a
        // parent.
        Invalidate();
        if (TForm* form = Form())
            form->ControlRemoved(this);
        m_parent->RemoveControl(this);
    }
    DropCanvasTarget();
    m_parent = parent;
    if (m_parent) {
        m_parent->InsertControl(this);
        if (m_parentFont)
            m_font = m_parent->Font();
        Invalidate();
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    // Marks the old place, and the call at the end the new one. Moving a 50 wide control from Left
    // 10 to 30 marks 10 to 60 and 30 to 80.
    Invalidate();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    DropCanvasTarget();
    Invalidate();
}

void TControl::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    if (!visible) {
        // InvalidateRect ignores hidden controls, so hiding marks the area before the flag changes
        // and showing marks it after.
        Invalidate();
        if (TForm* form = Form())
            form->ControlRemoved(this);
    }
    m_visible = visible;
    DropCanvasTarget();
    if (visible)
        Invalidate();
}

bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->m_parent)
        if (!c->m_visible)
            return false;
    const TForm* form = Form();
    return form && form->HandleAllocated();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // A disabled control must not go on holding the mouse capture or the focus.
    if (!enabled)
        if (TForm* form = Form())
            form->ControlRemoved(this);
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
    // r is in the control's own coordinates; it is shifted to the window and cut to the control,
    // so an oversized r cannot mark the neighbours.
    if (TForm* form = Form(); form && !form->Destroying())
        form->InvalidateWindowRect(r.Offset(WindowOrigin().X, WindowOrigin().Y).Intersect(WindowRect()));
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
    // A font of its own ends the link to the parent's font: a later SetParent no longer replaces
    // it.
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
    // The root's Left and Top are not added, as window coordinates start at the root itself.
    if (!m_parent)
        return { 0, 0 };
    const TPoint p = m_parent->ClientWindowOrigin();
    return { p.X + m_left, p.Y + m_top };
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
    // With p.X at -2147483648 and an origin of 10 the difference is -2147483658, which is held at
    // -2147483648; in 32 bits it would overflow.
    const auto narrow = [](int64_t v) {
        return static_cast<int>(
            std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return { narrow(int64_t { p.X } - o.X), narrow(int64_t { p.Y } - o.Y) };
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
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

void TControlCanvas::RequireTarget()
{
    if (!m_control.Parent())
        throw EInvalidOperation("Control '" + m_control.Name() + "' has no parent window");
    TForm* form = m_control.Form();
    // A hidden control, or one whose window is not on screen yet, draws nowhere: its next
    // showing repaints it in full.
    if (!form || !m_control.Showing()) {
        // A one-pixel surface with an empty clip: the canvas counts as bound, yet drawing changes
        // nothing.
        static uint32_t nowhere = 0;
        Bind(TSurface { 1, 1, 1, &nowhere }, {}, {});
        // The empty rectangle binds nothing but puts the canvas on the form's list, so the next
        // flush unbinds it and later drawing looks for a real target again.
        if (form)
            form->BindImmediate(*this, {}, {});
        return;
    }
    TRect rect = m_control.WindowRect();
    // Cuts the area to each windowed ancestor below the form; BindImmediate cuts it to the form's
    // visible part.
    for (const TWinControl* p = m_control.Parent(); p && p->Parent(); p = p->Parent())
        rect = rect.Intersect(p->WindowRect());
    form->BindImmediate(*this, m_control.WindowOrigin(), rect);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner)
    , m_canvas(*this)
{
    SetControlStyle(ControlStyle() & ~csOpaque);
}

TGraphicControl::~TGraphicControl()
{
    // Done here and not left to the base destructor: the form may list a pointer to m_canvas,
    // which dies with this class.
    DropCanvasTarget();
}

void TGraphicControl::DropCanvasTarget()
{
    if (TForm* form = Form())
        form->ForgetCanvas(m_canvas);
    m_canvas.Unbind();
}
