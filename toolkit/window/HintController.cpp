#include <vorn/toolkit/window/HintController.h>

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/core/Control.h>
#include <vorn/toolkit/window/Application.h>
#include <vorn/toolkit/window/HintWindow.h>

#include <algorithm>

namespace vorn {

THintController::THintController(TForm& form)
    : m_form(form)
{ }

THintController::~THintController()
{
    StopTimer();
}

THintWindow* THintController::Shown() const
{
    return m_shown ? m_popup.get() : nullptr;
}

void THintController::PointerAt(TControl* target, int x, int y)
{
    THint hint;
    const TPoint p = target ? target->WindowToClient({ x, y }) : TPoint {};
    if (!target || !target->ShowHint || !target->HintAt(p, hint) || hint.Text.empty()
        || !Application->Backend().SupportsPopups()) {
        Dismiss();
        return;
    }
    m_pointer = { x, y };
    const TPoint origin = target->WindowOrigin();
    const TRect area = hint.Area.Offset(origin.X, origin.Y);
    if (target == m_control && area == m_area && hint.Text == m_text)
        return; // resting on the same spot: the wait goes on, or the hint stays where it is
    m_control = target;
    m_area = area;
    m_text = std::move(hint.Text);
    if (m_shown) {
        Show(); // follows the pointer onto the new spot
        return;
    }
    StopTimer();
    m_timer = Application->SetTimer(Application->HintPause(), [this] {
        StopTimer();
        Show();
    });
}

void THintController::Show()
{
    if (!m_form.HandleAllocated())
        return;
    if (!m_popup)
        m_popup = std::make_unique<THintWindow>(m_form);
    m_popup->ShowText(m_text, Place(m_popup->SizeFor(m_text)));
    m_shown = true;
}

// Below the pointer, its left at the pointer's; pushed left off the screen's right edge, above the
// pointer when there is no room below, and never past the top-left. In device pixels, as the backend
// places popups; `size` is logical.
TPoint THintController::Place(TSize size) const
{
    const TDeviceScale& scale = m_form.DeviceScale();
    const auto device = [&scale](int v) { return static_cast<int>(scale.Edge(v)); };
    const TPoint pointer { device(m_pointer.X), device(m_pointer.Y) };
    const TSize extent { device(size.Width), device(size.Height) };
    TPoint at { pointer.X, pointer.Y + device(kBelowPointer) };
    TBackend& backend = Application->Backend();
    const std::optional<TPoint> origin = backend.ClientOrigin(m_form.WindowId());
    if (!origin)
        return at; // the window system keeps it on the screen
    const TSize screen = backend.ScreenSize();
    int left = origin->X + at.X, top = origin->Y + at.Y;
    left = std::max(0, std::min(left, screen.Width - extent.Width));
    if (top + extent.Height > screen.Height)
        top = origin->Y + pointer.Y - extent.Height - 1;
    top = std::max(0, std::min(top, screen.Height - extent.Height));
    return { left - origin->X, top - origin->Y };
}

void THintController::Dismiss()
{
    StopTimer();
    m_control = nullptr;
    m_text.clear();
    if (m_shown && m_popup)
        m_popup->Hide();
    m_shown = false;
}

void THintController::ControlRemoved(const TControl* control)
{
    for (const TControl* c = m_control; c; c = c->Parent())
        if (c == control) {
            Dismiss();
            return;
        }
}

void THintController::StopTimer()
{
    if (m_timer && Application)
        Application->KillTimer(m_timer);
    m_timer = 0;
}

} // namespace vorn
