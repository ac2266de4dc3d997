#pragma once

#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

class TClassRegistry;

/// Registers what the core room's classes (TControl, TWinControl) declare for every control
/// derived from them.
void RegisterCoreClasses(TClassRegistry& classes);

} // namespace vorn
VORN_EXPORTS_END
