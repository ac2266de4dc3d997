#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/core/WinControl.h>

#include <functional>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Lets a windowless control take the keyboard focus: an empty windowed control in the control's
/// parent, in the tab order, owned by the control. It draws nothing and no mouse event can reach
/// it; assistive technology sees the control, which reports the focus through DescribeFocus.
/// Space and Enter run `activate`, as a click on the control would.
class TFocusStandIn : public TWinControl {
public:
    TFocusStandIn(TControl& control, std::function<void()> activate);

    /// Only while the control itself could take input.
    bool CanFocus() const override;
    void DescribeAccessible(TAccessibleNode& node) override;
    /// Focusable and focused on the control's own node, and grabbing the focus gives it to this.
    void DescribeFocus(TAccessibleNode& node);

protected:
    void Paint() override { }
    bool DialogKey(TKey key, TShiftState shift) override;
    /// The control shows the focus mark: it repaints as the focus comes and goes.
    void DoEnter() override;
    void DoExit() override;

private:
    TControl& m_control;
    std::function<void()> m_activate;
};

} // namespace vorn
VORN_EXPORTS_END
