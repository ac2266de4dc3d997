#pragma once

#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

class TClassRegistry;

/// Registers the standard controls (label, paint box, button, check box, speed button, edit),
/// each with the properties and events it adds to its base.
void RegisterControlClasses(TClassRegistry& classes);

} // namespace vorn
VORN_EXPORTS_END
