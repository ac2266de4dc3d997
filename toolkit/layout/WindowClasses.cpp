/*
 * Registers the form class on top of TWinControl, so the core classes go in first.
 */
#include "toolkit/layout/WindowClasses.h"

#include "toolkit/layout/ClassRegistry.h"
#include "toolkit/window/Form.h"

void RegisterWindowClasses(TClassRegistry& classes)
{
    // Position also takes a table of value names: "poScreenCenter" in a layout stands for
    // TPosition::poScreenCenter.
    classes.RegisterBase<TForm, TWinControl>("TForm")
        .Property("KeyPreview", &TForm::SetKeyPreview)
        .Property("AutoScroll", &TForm::SetAutoScroll)
        .Property("Position", &TForm::SetPosition,
            { { "poDesigned", TPosition::poDesigned }, { "poScreenCenter", TPosition::poScreenCenter } })
        .Event("OnCreate", &TForm::OnCreate)
        .Event("OnDestroy", &TForm::OnDestroy)
        .Event("OnShow", &TForm::OnShow);
}
