#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/controls/ButtonControl.h>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A box with a caption that a click or Space toggles; OnClick runs after the new state is stored.
class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    bool Checked() const { return m_checked; }
    /// Stores the state; a change runs OnClick, as a user's toggle does.
    void SetChecked(bool checked);
    /// A check box named by its caption, with its state and a "click" action that toggles it.
    void DescribeAccessible(TAccessibleNode& node) override;

protected:
    void Paint() override;
    void Pushed() override { SetChecked(!m_checked); }

private:
    bool m_checked = false;
};

} // namespace vorn
VORN_EXPORTS_END
