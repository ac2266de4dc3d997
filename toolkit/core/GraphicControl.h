#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/core/Control.h>
#include <vorn/toolkit/core/ControlCanvas.h>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A control without a window of its own: it draws through its canvas onto its parent's surface.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    TCanvas& Canvas() { return m_canvas; }

protected:
    friend class TWinControl;
    /// Draws the whole control. The paint cycle calls it with the area already erased.
    virtual void Paint() { }

private:
    TControlCanvas m_canvas;
};

} // namespace vorn
VORN_EXPORTS_END
