#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/core/ComponentGuard.h>
#include <vorn/toolkit/core/GraphicControl.h>

#include <memory>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A line of text in its font on the parent's colour, top-left aligned and clipped to its bounds.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    /// The control this label names for assistive technology, such as the edit beside it; nullptr
    /// once that control is destroyed, so a later control at the same address is never named.
    TControl* FocusControl() const
    {
        return m_focusGuard && m_focusGuard->Alive() ? m_focusControl : nullptr;
    }
    void SetFocusControl(TControl* control);
    /// A label, named by its caption, that names its focus control.
    void DescribeAccessible(TAccessibleNode& node) override;

protected:
    void Paint() override;

private:
    TControl* m_focusControl = nullptr;
    std::unique_ptr<TComponentGuard> m_focusGuard;
};

} // namespace vorn
VORN_EXPORTS_END
