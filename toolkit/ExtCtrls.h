#pragma once

// The extra controls, as one classic unit.
#include <vorn/toolkit/controls/PaintBox.h>

namespace vorn { } // namespace vorn
