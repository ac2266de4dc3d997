/*
 * Gathers the toolkit's registrations into one registry, built on first use and then shared as
 * const.
 */
#include "toolkit/layout/StandardClasses.h"

#include "toolkit/layout/ClassRegistry.h"
#include "toolkit/layout/ControlClasses.h"
#include "toolkit/layout/CoreClasses.h"
#include "toolkit/layout/WindowClasses.h"

void RegisterStandardClasses(TClassRegistry& classes)
{
    RegisterCoreClasses(classes);
    RegisterControlClasses(classes);
    RegisterWindowClasses(classes);
}

const TClassRegistry& StandardClasses()
{
    // Static initialisation runs once, even with concurrent first callers; the lambda fills the
    // registry before it becomes const.
    static const TClassRegistry classes = [] {
        TClassRegistry registry;
        RegisterStandardClasses(registry);
        return registry;
    }();
    return classes;
}
