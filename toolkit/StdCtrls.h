#pragma once

// The standard controls, as one classic unit.
#include <vorn/toolkit/controls/Button.h>
#include <vorn/toolkit/controls/CheckBox.h>
#include <vorn/toolkit/controls/Edit.h>
#include <vorn/toolkit/controls/Label.h>

namespace vorn { } // namespace vorn
