/*
 * Turns a form's mouse and key events into calls on its controls. Presses go to the control under
 * the point, while moves and left releases go to the capture holder if there is one; points become
 * local to the target first. Presses on the scroll bars and drags of their thumb go to the
 * scroller instead. A key the dialog handling takes stops there; otherwise it reaches the active
 * control, and its character passes the form's key preview on the way. Capture and focus are plain
 * pointers, so ControlRemoved must run before a control goes away.
 */
#include <vorn/toolkit/window/InputRouter.h>

#include <vorn/toolkit/core/ComponentGuard.h>
#include <vorn/toolkit/core/WinControl.h>
#include <vorn/toolkit/window/Form.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

namespace vorn {

namespace {

// Mouse coordinates reach controls as signed 16-bit values; far-away points stay far away.
int To16(int v)
{
    // A coordinate of 40000 arrives as 32767 instead of wrapping round to a negative one.
    return std::clamp(
        v, int { std::numeric_limits<int16_t>::min() }, int { std::numeric_limits<int16_t>::max() });
}

// Keys that stand for a character without producing text of their own.
char32_t ControlChar(TKey key, TShiftState shift)
{
    switch (key) {
    case TKey::Return:
        return U'\r';
    case TKey::Back:
        return 8;
    case TKey::Escape:
        return 27;
    case TKey::Space:
        return (shift & (ssCtrl | ssAlt)) ? 0 : U' ';
    default:
        break;
    }
    const auto code = static_cast<uint16_t>(key);
    // Ctrl with a letter gives 1 to 26: 'C' is 0x43, and 0x43 & 0x1F is 3.
    if ((shift & ssCtrl) && !(shift & ssAlt) && code >= 'A' && code <= 'Z')
        return code & 0x1F;
    return 0;
}

} // namespace

void TInputRouter::SetCapture(TControl* control)
{
    if (control == m_capture)
        return;
    const bool was = m_capture != nullptr;
    m_capture = control;
    // The form hears only of changes between no capture and some; handing it from one control to
    // another makes no call.
    if (was != (control != nullptr))
        m_form.CaptureMouse(control != nullptr);
}

void TInputRouter::CancelCapture()
{
    m_form.Scroller().EndDrag();
    // Cleared before CaptureLost runs, so the control's handler already finds no capture.
    if (TControl* captured = std::exchange(m_capture, nullptr)) {
        m_form.CaptureMouse(false);
        if (captured != &m_form)
            captured->CaptureLost();
    }
}

TControl* TInputRouter::TargetAt(int x, int y)
{
    return m_form.ViewRect().Contains(x, y) ? m_form.ControlAtPoint({ x, y }) : &m_form;
}

void TInputRouter::MouseDown(TMouseButton button, TShiftState shift, int x, int y, int clicks)
{
    TScroller& scroller = m_form.Scroller();
    scroller.Refresh();
    if (!m_form.ViewRect().Contains(x, y)) {
        if (button != TMouseButton::mbLeft)
            return;
        // Only a thumb drag needs the capture. A left press the scroller does not take goes on
        // below, with the form as its target.
        if (scroller.Press({ x, y })) {
            if (scroller.Dragging())
                SetCapture(&m_form);
            return;
        }
    }
    TControl* target = TargetAt(x, y);
    // OnExit, OnEnter and OnDblClick may free the control pressed; then the press ends there.
    const TComponentGuard alive(target);
    if (button == TMouseButton::mbLeft) {
        SetCapture((target->ControlStyle() & csCaptureMouse) ? target : nullptr);
        // Clicking a focusable control focuses it; windowless ones leave the focus where it was.
        if (auto* w = dynamic_cast<TWinControl*>(target); w && w != &m_form && w->CanFocus()) {
            // While this is set, SetActiveControl does not scroll the view, so the control stays
            // under the pointer for the rest of the press.
            m_focusByClick = true;
            w->SetFocus();
            m_focusByClick = false;
        }
        if (!alive.Alive())
            return;
    }
    shift |= ButtonFlag(button);
    // A quick series of presses pairs up: every second one is a double click.
    const bool twice = clicks >= 2 && clicks % 2 == 0 && (target->ControlStyle() & csDoubleClicks);
    if (twice)
        shift |= ssDouble;
    // Taken before DblClick, so a handler that moves the control does not change the point
    // MouseDown gets.
    const TPoint p = target->WindowToClient({ x, y });
    if (twice) {
        target->DblClick();
        if (!alive.Alive())
            return;
    }
    target->MouseDown(button, shift, To16(p.X), To16(p.Y));
}

void TInputRouter::MouseMove(TShiftState shift, int x, int y)
{
    if (m_form.Scroller().Dragging()) {
        m_form.Hints().Dismiss();
        m_form.Scroller().Drag({ x, y });
        return;
    }
    TControl* target = m_capture ? m_capture : TargetAt(x, y);
    // A captured pointer passes no target, which dismisses the hint for as long as the button is
    // held.
    m_form.Hints().PointerAt(m_capture ? nullptr : target, x, y);
    if (m_cursor != target->Cursor) {
        m_cursor = target->Cursor;
        m_form.ShowCursor(target->Cursor);
    }
    const TPoint p = target->WindowToClient({ x, y });
    target->MouseMove(shift, To16(p.X), To16(p.Y));
}

void TInputRouter::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == TMouseButton::mbLeft && m_form.Scroller().Dragging()) {
        m_form.Scroller().EndDrag();
        SetCapture(nullptr);
        return;
    }
    TControl* target = TargetAt(x, y);
    // Releases of the other buttons still go to the control under the pointer, even during a
    // capture.
    if (button == TMouseButton::mbLeft && m_capture) {
        target = m_capture; // wherever the release happens
        SetCapture(nullptr);
    }
    const TPoint p = target->WindowToClient({ x, y });
    target->MouseUp(button, shift, To16(p.X), To16(p.Y));
}

bool TInputRouter::DialogKey(TKey key, TShiftState shift)
{
    if (key == TKey::Tab && !(shift & (ssCtrl | ssAlt))) {
        SelectNext(!(shift & ssShift));
        return true;
    }
    return m_active && m_active->DialogKey(key, shift);
}

void TInputRouter::KeyDown(TKey key, TShiftState shift)
{
    if (m_form.DialogKey(key, shift))
        return;
    // DispatchChar reads the active control afresh, so if this KeyDown moves the focus, the
    // character goes to the newly focused control.
    if (TWinControl* focused = m_active)
        focused->KeyDown(key, shift);
    if (key == TKey::Unknown)
        return;
    if (const char32_t ch = ControlChar(key, shift))
        DispatchChar(ch);
}

void TInputRouter::KeyUp(TKey key, TShiftState shift)
{
    if (TWinControl* focused = m_active)
        focused->KeyUp(key, shift);
}

void TInputRouter::Text(std::u32string_view text)
{
    for (const char32_t ch : text)
        DispatchChar(ch);
}

void TInputRouter::DispatchChar(char32_t ch)
{
    if (m_form.KeyPreview() && m_form.OnKeyPress)
        m_form.OnKeyPress(&m_form, ch); // the window first; it may change or clear ch
    if (ch == 0)
        return;
    if (TWinControl* focused = m_active)
        focused->KeyPress(ch);
}

void TInputRouter::SetActiveControl(TWinControl* control)
{
    if (control == m_active)
        return;
    // A refused control leaves the focus where it was; null passes and clears it.
    if (control && (control->Host() != &m_form || control == &m_form || !control->CanFocus()))
        return;
    const bool byClick = m_focusByClick;
    // The new control is in place before DoExit runs. If that handler moves the focus again, the
    // check below sees it and skips DoEnter for a control that is no longer active.
    TWinControl* old = std::exchange(m_active, control);
    if (old)
        old->DoExit();
    if (!control || m_active != control)
        return;
    const TComponentGuard alive(control);
    control->DoEnter();
    // What the keyboard reaches must be seen, or the user types blind.
    if (alive.Alive() && m_active == control && !byClick)
        m_form.Scroller().ScrollIntoView(control->WindowRect());
}

std::vector<TWinControl*> TInputRouter::TabList() const
{
    std::vector<TWinControl*> list;
    // Goes depth first, a control before its children, with equal tab orders kept in child order.
    // Children are visited even when their parent is no tab stop itself.
    std::function<void(const TWinControl*)> collect = [&](const TWinControl* parent) {
        std::vector<TWinControl*> level;
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (parent->Controls(i)->IsWindowed())
                level.push_back(static_cast<TWinControl*>(parent->Controls(i)));
        std::stable_sort(level.begin(), level.end(),
            [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
        for (TWinControl* w : level) {
            if (w->CanFocus() && w->TabStop())
                list.push_back(w);
            collect(w);
        }
    };
    collect(&m_form);
    return list;
}

void TInputRouter::SelectNext(bool forward)
{
    const auto list = TabList();
    if (list.empty())
        return;
    const auto it = std::find(list.begin(), list.end(), m_active);
    const auto n = static_cast<std::ptrdiff_t>(list.size());
    // When the active control is not in the list, forward starts at -1 and lands on the first
    // entry, backward starts at n and lands on the last.
    std::ptrdiff_t index = it == list.end() ? (forward ? -1 : n) : it - list.begin();
    // Adding n keeps the remainder from being negative: with three entries, going back from 0
    // gives (-1 + 3) % 3 = 2.
    index = ((forward ? index + 1 : index - 1) % n + n) % n;
    SetActiveControl(list[static_cast<size_t>(index)]);
}

void TInputRouter::ControlRemoved(TControl* control)
{
    if (control == m_capture) {
        m_capture = nullptr;
        m_form.CaptureMouse(false);
        control->CaptureLost();
    }
    // Walks up from the focused control, so removing a container also drops a focus held inside
    // it. DoExit does not run here.
    for (TControl* c = m_active; c; c = c->Parent())
        if (c == control) {
            m_active = nullptr;
            break;
        }
}

} // namespace vorn
