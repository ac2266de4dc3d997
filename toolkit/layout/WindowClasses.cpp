/*
 * Describes TForm to a registry on top of TWinControl, which must be registered before it.
 */
#include <vorn/toolkit/layout/WindowClasses.h>

#include <vorn/toolkit/layout/ClassRegistry.h>
#include <vorn/toolkit/window/Form.h>

namespace vorn {

void RegisterWindowClasses(TClassRegistry& classes)
{
    // Position is an enumeration, so it comes with a table of the names a layout may use:
    // "poScreenCenter" selects TPosition::poScreenCenter.
    classes.RegisterBase<TForm, TWinControl>("TForm")
        .Property("KeyPreview", &TForm::SetKeyPreview)
        .Property("AutoScroll", &TForm::SetAutoScroll)
        .Property("Position", &TForm::SetPosition,
            { { "poDesigned", TPosition::poDesigned }, { "poScreenCenter", TPosition::poScreenCenter } })
        .Event("OnCreate", &TForm::OnCreate)
        .Event("OnDestroy", &TForm::OnDestroy)
        .Event("OnShow", &TForm::OnShow);
}

} // namespace vorn
