#pragma once

// The control classes, as one classic unit.
#include "toolkit/core/Component.h"
#include "toolkit/core/Control.h"
#include "toolkit/core/GraphicControl.h"
#include "toolkit/core/WinControl.h"
#include "toolkit/graphics/Canvas.h"
