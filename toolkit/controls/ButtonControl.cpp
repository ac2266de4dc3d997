#include <vorn/toolkit/controls/ButtonControl.h>

#include <vorn/toolkit/core/ComponentGuard.h>

namespace vorn {

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft)
        m_push.Press();
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TButtonControl::MouseMove(TShiftState Shift, int X, int Y)
{
    m_push.Move(ClientRect().Contains(X, Y));
    TWinControl::MouseMove(Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const bool pushed = Button == TMouseButton::mbLeft && m_push.Release(ClientRect().Contains(X, Y));
    const TComponentGuard alive(this);
    TWinControl::MouseUp(Button, Shift, X, Y);
    if (pushed && alive.Alive()) // OnMouseUp may have freed the control
        Pushed();
}

bool TButtonControl::DialogKey(TKey key, TShiftState shift)
{
    if (key != TKey::Space || (shift & (ssCtrl | ssAlt)))
        return false;
    // Held down, the key repeats: the control stays pushed until it goes up.
    m_push.SpaceDown();
    return true;
}

void TButtonControl::KeyUp(TKey& Key, TShiftState Shift)
{
    TWinControl::KeyUp(Key, Shift);
    if (Key == TKey::Space && m_push.SpaceUp())
        Pushed(); // last: the handler may free the control
}

void TButtonControl::DoExit()
{
    // Moving the focus away with Space held cancels the push.
    m_push.FocusLost();
    TWinControl::DoExit();
}

} // namespace vorn
