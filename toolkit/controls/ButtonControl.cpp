#include "toolkit/controls/ButtonControl.h"

#include <utility>

void TButtonControl::SetPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Invalidate();
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft) {
        m_tracking = true;
        SetPressed(true);
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TButtonControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (m_tracking)
        SetPressed(ClientRect().Contains(X, Y));
    TWinControl::MouseMove(Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const bool pushed = Button == TMouseButton::mbLeft && m_tracking && ClientRect().Contains(X, Y);
    if (Button == TMouseButton::mbLeft) {
        m_tracking = false;
        SetPressed(false);
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
    if (pushed)
        Pushed(); // last: the handler may free the control
}

void TButtonControl::CaptureLost()
{
    m_tracking = false;
    SetPressed(false);
}

bool TButtonControl::DialogKey(TKey key, TShiftState shift)
{
    if (key != TKey::Space || (shift & (ssCtrl | ssAlt)))
        return false;
    // Held down, the key repeats: the control stays pushed until it goes up.
    m_spaceHeld = true;
    SetPressed(true);
    return true;
}

void TButtonControl::KeyUp(TKey& Key, TShiftState Shift)
{
    TWinControl::KeyUp(Key, Shift);
    if (Key != TKey::Space || !std::exchange(m_spaceHeld, false))
        return;
    SetPressed(m_tracking);
    Pushed(); // last: the handler may free the control
}

void TButtonControl::DoExit()
{
    // Moving the focus away with Space held cancels the push.
    if (std::exchange(m_spaceHeld, false))
        SetPressed(false);
    TWinControl::DoExit();
}
