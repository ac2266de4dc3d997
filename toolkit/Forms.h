#pragma once

// The window and the application, as one classic unit.
#include "toolkit/window/Application.h"
#include "toolkit/window/Form.h"
