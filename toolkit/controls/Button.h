#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/controls/ButtonControl.h>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A push button: pressed look while the left button is held over it, a click on release inside,
/// Enter or Space clicks it while it has the focus.
class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* AOwner);
    /// Runs OnClick, as a click, Enter or Space does.
    void Click() override;
    /// A push button named by its caption, with a "click" action.
    void DescribeAccessible(TAccessibleNode& node) override;

protected:
    void Paint() override;
    void Pushed() override { Click(); }
    bool DialogKey(TKey key, TShiftState shift) override;
};

} // namespace vorn
VORN_EXPORTS_END
