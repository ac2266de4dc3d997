#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/controls/PushTracker.h>
#include <vorn/toolkit/core/GraphicControl.h>

VORN_EXPORTS_BEGIN
namespace vorn {

class TFocusStandIn;

/// A windowless button that takes no focus unless keyboard use is on. Buttons of one group (same GroupIndex
/// above 0) work as a set of radio buttons: a click puts the clicked one down and raises the others.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;

    int GroupIndex() const { return m_groupIndex; }
    /// Joins a group; a button that is down raises the others of its new group.
    void SetGroupIndex(int groupIndex);
    bool Down() const { return m_down; }
    /// Puts the button down (raising the others of its group) or up; runs no handler. A button
    /// outside any group (GroupIndex 0) springs back like a push button and never stays down.
    void SetDown(bool down);
    /// Whether clicking the button that is down raises it, leaving the whole group up.
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool allowAllUp) { m_allowAllUp = allowAllUp; }
    /// Off by default. On, the button is a tab stop (by a windowed stand-in that joins its parent's
    /// tab order last), shows the focus mark while it has the focus, and Space or Enter clicks it.
    bool KeyboardUse() const { return m_focus != nullptr; }
    void SetKeyboardUse(bool on);
    /// Moves the button (and its keyboard stand-in) to another parent.
    void SetParent(TWinControl* parent) override;
    /// A toggle button named by its caption, pressed while down, with a "click" action that does
    /// what a click does; focusable and focused with keyboard use on.
    void DescribeAccessible(TAccessibleNode& node) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CaptureLost() override { m_push.CaptureLost(); }

private:
    friend class TFocusStandIn;
    bool ShowsFocusMark() const;
    /// Where a release counts as a click: the bottom row just below the button still does.
    bool Over(int X, int Y) const { return X >= 0 && X < Width() && Y >= 0 && Y <= Height(); }
    void RaiseOthers();
    /// A completed click: the group changes, then OnClick runs.
    void Clicked();

    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
    TPushTracker m_push { *this };
    TFocusStandIn* m_focus = nullptr;
};

} // namespace vorn
VORN_EXPORTS_END
