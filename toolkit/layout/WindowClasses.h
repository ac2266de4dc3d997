#pragma once

namespace vorn {

class TClassRegistry;

/// Registers the window room's TForm: a layout sets up a form that already exists, never creates one.
void RegisterWindowClasses(TClassRegistry& classes);

} // namespace vorn
