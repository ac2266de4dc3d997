#pragma once

// The speed button, as one classic unit.
#include "toolkit/controls/SpeedButton.h"
