/*
 * Gathers the toolkit's class registrations into one registry, either the caller's or a shared one
 * built on first use.
 */
#include <vorn/toolkit/layout/StandardClasses.h>

#include <vorn/toolkit/layout/ClassRegistry.h>
#include <vorn/toolkit/layout/ControlClasses.h>
#include <vorn/toolkit/layout/CoreClasses.h>
#include <vorn/toolkit/layout/WindowClasses.h>

namespace vorn {

void RegisterStandardClasses(TClassRegistry& classes)
{
    // Core classes go first because the control and window registrations name them as bases.
    RegisterCoreClasses(classes);
    RegisterControlClasses(classes);
    RegisterWindowClasses(classes);
}

const TClassRegistry& StandardClasses()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const TClassRegistry classes = [] {
        TClassRegistry registry;
        RegisterStandardClasses(registry);
        return registry;
    }();
    return classes;
}

} // namespace vorn
