#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/controls/PushTracker.h>
#include <vorn/toolkit/core/WinControl.h>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A windowed control pushed with the left button: it looks pressed while the button is held over
/// it and acts when the button is released inside it.
class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* AOwner)
        : TWinControl(AOwner)
    { }

protected:
    /// The left button went down on the control and the pointer is over it, or Space is held.
    bool Pressed() const { return m_push.Pressed(); }
    /// The left button was pressed on the control and released inside it, or Space went up after
    /// going down on it.
    virtual void Pushed() = 0;
    /// Space pushes the control down until it goes up again, as the mouse does.
    bool DialogKey(TKey key, TShiftState shift) override;
    void KeyUp(TKey& Key, TShiftState Shift) override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CaptureLost() override { m_push.CaptureLost(); }

private:
    TPushTracker m_push { *this };
};

} // namespace vorn
VORN_EXPORTS_END
