#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/graphics/Canvas.h>

VORN_EXPORTS_BEGIN
namespace vorn {

class TControl;

/// A control's canvas: used outside a paint cycle it draws at once onto its window, at the place the
/// control has at that moment, clipped to it and to its parents.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl& control)
        : m_control(control)
    { }

protected:
    void RequireTarget() override;
    /// The scale of the control's window, so text measures alike before and after it is painted.
    TDeviceScale MeasureScale() const override;

private:
    TControl& m_control;
};

} // namespace vorn
VORN_EXPORTS_END
