#include <vorn/toolkit/core/GraphicControl.h>

namespace vorn {

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner)
    , m_canvas(*this)
{ }

} // namespace vorn
