/*
 * Ties the canvas to this control, whose window it draws on.
 */
#include "toolkit/core/GraphicControl.h"

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner)
    , m_canvas(*this)
{ }
