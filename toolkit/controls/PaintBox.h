#pragma once

#include <vorn/toolkit/core/GraphicControl.h>

namespace vorn {

/// A windowless area that its owner paints in OnPaint, through the box's canvas.
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner)
        : TGraphicControl(AOwner)
    { }
    TNotifyEvent OnPaint;
    /// A picture its owner draws; the label that names it, or AccessibleName, gives its name.
    void DescribeAccessible(TAccessibleNode& node) override;

protected:
    void Paint() override
    {
        if (OnPaint)
            OnPaint(this);
    }
};

} // namespace vorn
