#pragma once

#include "toolkit/core/GraphicControl.h"

/// A line of text in its font on the parent's colour, top-left aligned and clipped to its bounds.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    /// The control this label names for assistive technology, such as the edit beside it. Only
    /// compared with the controls of the window, never followed, so it may outlive that control.
    TControl* FocusControl() const { return m_focusControl; }
    void SetFocusControl(TControl* control) { m_focusControl = control; }
    /// A label, named by its caption, that names its focus control.
    void DescribeAccessible(TAccessibleNode& node) override;

protected:
    void Paint() override;

private:
    TControl* m_focusControl = nullptr;
};
