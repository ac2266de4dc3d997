#pragma once

#include "toolkit/core/GraphicControl.h"

/// A line of text in its font on the parent's colour, top-left aligned and clipped to its bounds.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);

protected:
    void Paint() override;
};
