#pragma once

#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

class TControl;

/// Whether a button-like control looks pushed in, for buttons, check boxes and speed buttons
/// alike: a left press on the control pushes it while the pointer stays over it, and a release
/// over it completes the push; Space held on a focused control pushes it until it goes up. The
/// control is repainted whenever its look changes.
class TPushTracker {
public:
    explicit TPushTracker(TControl& control)
        : m_control(control)
    { }

    /// The look: pushed in.
    bool Pressed() const { return (m_tracking && m_over) || m_spaceHeld; }

    /// The left button went down on the control.
    void Press();
    /// The pointer moved; `over` tells whether it is where a release would count.
    void Move(bool over);
    /// The left button went up; true when that completes a push.
    bool Release(bool over);
    /// The capture ended without a release: the push is off.
    void CaptureLost();

    void SpaceDown();
    /// Space went up; true when it went down on this control.
    bool SpaceUp();
    /// The focus left: a push by Space is off.
    void FocusLost();

private:
    /// Runs a change of state and repaints when the look changed.
    template <class Change> void Update(Change change);

    TControl& m_control;
    bool m_tracking = false; // the left button went down on the control and is still held
    bool m_over = false; // ... and the pointer is over it
    bool m_spaceHeld = false;
};

} // namespace vorn
VORN_EXPORTS_END
