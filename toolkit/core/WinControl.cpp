#include <vorn/toolkit/core/WinControl.h>

#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/core/ComponentGuard.h>
#include <vorn/toolkit/core/GraphicControl.h>
#include <vorn/toolkit/core/WindowHost.h>

#include <algorithm>

namespace vorn {

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner)
    , m_canvas(*this)
{ }

// Each SetParent(nullptr) comes back through RemoveControl and shrinks m_controls, which is what
// ends the loop.
TWinControl::~TWinControl()
{
    // Children owned elsewhere outlive this window; they simply lose their parent.
    while (!m_controls.empty())
        m_controls.back()->SetParent(nullptr);
}

bool TWinControl::HandleAllocated() const
{
    const WindowHost* host = Host();
    return host && host->HandleAllocated();
}

TPoint TWinControl::ClientWindowOrigin() const
{
    return WindowOrigin();
}

void TWinControl::InsertControl(TControl* control)
{
    // Counted before the push, so the newcomer does not count itself: beside a label and two edits
    // it gets 2.
    if (control->IsWindowed())
        static_cast<TWinControl*>(control)->m_tabOrder = static_cast<int>(std::count_if(
            m_controls.begin(), m_controls.end(), [](const TControl* c) { return c->IsWindowed(); }));
    m_controls.push_back(control);
}

void TWinControl::RemoveControl(TControl* control)
{
    std::erase(m_controls, control);
}

bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return Host() != nullptr;
}

bool TWinControl::Focused() const
{
    const WindowHost* host = Host();
    return host && host->FocusedControl() == this;
}

void TWinControl::SetFocus()
{
    if (WindowHost* host = Host())
        host->SetFocusedControl(this);
}

void TWinControl::KeyDown(TKey& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(TKey&, TShiftState)
{ }

void TWinControl::KeyPress(char32_t& Key)
{
    const TComponentGuard alive(this);
    if (OnKeyPress)
        OnKeyPress(this, Key);
    // The handler may also have replaced Key, in which case the replacement is processed.
    if (alive.Alive() && Key != 0) // the handler may have freed the control
        ProcessChar(Key);
}

bool TWinControl::DialogKey(TKey, TShiftState)
{
    return false;
}

void TWinControl::DoEnter()
{
    Invalidate();
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    Invalidate();
    if (OnExit)
        OnExit(this);
}

void TWinControl::Paint()
{
    m_canvas.Brush().SetColor(Color());
    m_canvas.FillRect(ClientRect());
}

void TWinControl::PaintArea(const TSurface& surface, const TRect& area)
{
    const TRect mine = area.Intersect(Parent()
            ? WindowRect()
            : TDeviceScale(std::max(1.0, surface.Scale)).Covering({ 0, 0, surface.Width, surface.Height }));
    if (mine.IsEmpty())
        return;
    m_canvas.Bind(surface, WindowOrigin(), mine);
    Paint();
    m_canvas.Unbind();
    // Windowless children bottom to top, then the windowed ones above them all.
    for (TControl* c : m_controls) {
        if (c->IsWindowed() || !c->Visible())
            continue;
        const TRect r = c->WindowRect().Intersect(mine);
        if (r.IsEmpty())
            continue;
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g)
            continue;
        g->m_canvas.Bind(surface, c->WindowOrigin(), r);
        g->Paint();
        g->m_canvas.Unbind();
    }
    for (TControl* c : m_controls)
        if (c->IsWindowed() && c->Visible())
            static_cast<TWinControl*>(c)->PaintArea(surface, mine);
}

TControl* TWinControl::ControlAtPoint(TPoint p)
{
    // Runs backwards because the last child is painted on top. Hidden and disabled children are
    // passed over, so the point falls through to whatever lies beneath them.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        TControl* c = *it;
        if (c->IsWindowed() && c->Visible() && c->Enabled() && c->WindowRect().Contains(p.X, p.Y))
            return static_cast<TWinControl*>(c)->ControlAtPoint(p);
    }
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        TControl* c = *it;
        if (!c->IsWindowed() && c->Visible() && c->Enabled() && c->WindowRect().Contains(p.X, p.Y))
            return c;
    }
    return this;
}

void TWinControl::DescribeAccessible(TAccessibleNode& node)
{
    TControl::DescribeAccessible(node);
    node.Set(TAccessibleState::Focusable, TabStop() && CanFocus());
    node.Set(TAccessibleState::Focused, Focused());
    // The closure holds a bare pointer to this control and must not run after its destruction. The
    // host decides about the focus, so the result is read back from it.
    node.GrabFocus = [this] {
        SetFocus();
        return Focused();
    };
}

} // namespace vorn
