#pragma once

// Exceptions and string conversions, as one classic unit.
#include "toolkit/base/SysUtils.h"
