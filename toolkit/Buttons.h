#pragma once

// The speed button, as one classic unit.
#include <vorn/toolkit/controls/SpeedButton.h>

namespace vorn { } // namespace vorn
