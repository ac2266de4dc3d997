#pragma once

// Colours, pens, brushes, fonts and the canvas, as one classic unit.
#include <vorn/toolkit/graphics/Canvas.h>
#include <vorn/toolkit/graphics/Color.h>
#include <vorn/toolkit/graphics/DrawingTools.h>

namespace vorn { } // namespace vorn
