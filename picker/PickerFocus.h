#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/core/WinControl.h>

VORN_EXPORTS_BEGIN
namespace vorn {

class TvornColorPicker;

/// Lets the windowless picker take the keyboard focus: an empty windowed control in the picker's
/// parent, in the tab order, that hands the keys it gets to the picker. It draws nothing and no
/// mouse event can reach it; assistive technology sees the picker, not it.
class TPickerFocus : public TWinControl {
public:
    explicit TPickerFocus(TvornColorPicker& picker);

    /// Only while the picker itself could take input.
    bool CanFocus() const override;
    void DescribeAccessible(TAccessibleNode& node) override;

protected:
    void Paint() override { }
    bool DialogKey(TKey key, TShiftState shift) override;
    void KeyDown(TKey& Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;

private:
    TvornColorPicker& m_picker;
};

} // namespace vorn
VORN_EXPORTS_END
