#pragma once

// Colours, pens, brushes, fonts and the canvas, as one classic unit.
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Color.h"
#include "toolkit/graphics/DrawingTools.h"
