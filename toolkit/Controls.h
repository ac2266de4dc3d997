#pragma once

// The control classes, as one classic unit.
#include <vorn/toolkit/core/Component.h>
#include <vorn/toolkit/core/Control.h>
#include <vorn/toolkit/core/GraphicControl.h>
#include <vorn/toolkit/core/WinControl.h>
#include <vorn/toolkit/graphics/Canvas.h>

namespace vorn { } // namespace vorn
