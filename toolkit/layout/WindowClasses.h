#pragma once

#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

class TClassRegistry;

/// Registers the window room's TForm: a layout sets up a form that already exists, never creates one.
void RegisterWindowClasses(TClassRegistry& classes);

} // namespace vorn
VORN_EXPORTS_END
