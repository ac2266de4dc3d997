#pragma once

// The window and the application, as one classic unit.
#include <vorn/toolkit/window/Application.h>
#include <vorn/toolkit/window/Form.h>

namespace vorn { } // namespace vorn
