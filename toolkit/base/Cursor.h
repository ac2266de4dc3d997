#pragma once

#include <cstdint>

namespace vorn {

/// The pointer's shape over a control, numbered as on the classic desktop.
enum class TCursor : int16_t { crDefault = 0, crArrow = -2, crIBeam = -4, crHandPoint = -21 };

} // namespace vorn
