#pragma once

namespace vorn {

class TClassRegistry;

/// Registers what the core room's classes (TControl, TWinControl) declare for every control
/// derived from them.
void RegisterCoreClasses(TClassRegistry& classes);

} // namespace vorn
