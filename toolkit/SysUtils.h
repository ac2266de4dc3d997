#pragma once

// Exceptions and string conversions, as one classic unit.
#include <vorn/toolkit/base/SysUtils.h>

namespace vorn { } // namespace vorn
