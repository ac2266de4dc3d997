#pragma once

#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

class TClassRegistry;

/// Registers every class the toolkit offers to layouts, room by room, bases first. A program with
/// classes of its own registers these into its registry, then its own.
void RegisterStandardClasses(TClassRegistry& classes);
/// The toolkit's classes, registered at the first call.
const TClassRegistry& StandardClasses();

} // namespace vorn
VORN_EXPORTS_END
