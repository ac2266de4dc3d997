#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/controls/FocusStandIn.h>

VORN_EXPORTS_BEGIN
namespace vorn {

class TvornColorPicker;

/// The picker's keyboard stand-in: Space and Enter select the current cell, and the keys it gets
/// move the current cell, copy and paste.
class TPickerFocus : public TFocusStandIn {
public:
    explicit TPickerFocus(TvornColorPicker& picker);

    /// Only while keyboard selection is on, too.
    bool CanFocus() const override;

protected:
    void KeyDown(TKey& Key, TShiftState Shift) override;

private:
    TvornColorPicker& m_picker;
};

} // namespace vorn
VORN_EXPORTS_END
