/*
 * Gives a windowless control the keyboard through a zero-size child. Keys reach DialogKey and run
 * the callback, while focus changes invalidate the control so that it redraws its mark. The
 * control calls DescribeFocus to put the focus state on its own accessible node.
 */
#include <vorn/toolkit/controls/FocusStandIn.h>

#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/core/UserActions.h>

#include <utility>

namespace vorn {

TFocusStandIn::TFocusStandIn(TControl& control, std::function<void()> activate)
    : TWinControl(&control)
    , m_control(control)
    , m_activate(std::move(activate))
{
    SetBounds(control.Left(), control.Top(), 0, 0);
}

bool TFocusStandIn::CanFocus() const
{
    return TWinControl::CanFocus() && m_control.Showing() && EnabledInParents(m_control);
}

void TFocusStandIn::DescribeAccessible(TAccessibleNode& node)
{
    node.Omit = true; // the control reports the focus on itself
}

void TFocusStandIn::DescribeFocus(TAccessibleNode& node)
{
    node.Set(TAccessibleState::Focusable, CanFocus());
    node.Set(TAccessibleState::Focused, Focused());
    // SetFocus may be refused, so the result is read back. The lambda holds `this` and must not be
    // called after it is gone.
    node.GrabFocus = [this] {
        SetFocus();
        return Focused();
    };
}

bool TFocusStandIn::DialogKey(TKey key, TShiftState shift)
{
    // Shift alone makes no difference; with Ctrl or Alt the key goes to the base class.
    if ((key == TKey::Return || key == TKey::Space) && !(shift & (ssCtrl | ssAlt)) && CanFocus()) {
        m_activate(); // last: it may free the control, and this with it
        return true;
    }
    return TWinControl::DialogKey(key, shift);
}

void TFocusStandIn::DoEnter()
{
    TWinControl::DoEnter();
    m_control.Invalidate();
}

void TFocusStandIn::DoExit()
{
    TWinControl::DoExit();
    m_control.Invalidate();
}

} // namespace vorn
