#pragma once

#include <vorn/toolkit/base/Export.h>

#include <cstdint>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The pointer's shape over a control, numbered as on the classic desktop.
enum class TCursor : int16_t { crDefault = 0, crArrow = -2, crIBeam = -4, crHandPoint = -21 };

} // namespace vorn
VORN_EXPORTS_END
