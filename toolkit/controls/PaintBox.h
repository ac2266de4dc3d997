#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/core/GraphicControl.h>

VORN_EXPORTS_BEGIN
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
VORN_EXPORTS_END
