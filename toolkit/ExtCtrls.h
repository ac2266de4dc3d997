#pragma once

// The extra controls, as one classic unit.
#include "toolkit/controls/PaintBox.h"
