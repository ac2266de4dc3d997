/*
 * Adds six control classes to a registry, chaining onto each the property, event and reference
 * names that a layout may use and the member behind each name. Their bases are TControl and
 * TWinControl, which is why RegisterStandardClasses runs RegisterCoreClasses first.
 */
#include "toolkit/layout/ControlClasses.h"

#include "toolkit/controls/Button.h"
#include "toolkit/controls/CheckBox.h"
#include "toolkit/controls/Edit.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/PaintBox.h"
#include "toolkit/controls/SpeedButton.h"
#include "toolkit/layout/ClassRegistry.h"

void RegisterControlClasses(TClassRegistry& classes)
{
    classes.Register<TLabel, TControl>("TLabel").Reference("FocusControl", &TLabel::SetFocusControl);
    classes.Register<TPaintBox, TControl>("TPaintBox").Event("OnPaint", &TPaintBox::OnPaint);
    // TButton adds no names of its own, but LoadLayout looks classes up by name.
    classes.Register<TButton, TWinControl>("TButton");
    classes.Register<TCheckBox, TWinControl>("TCheckBox").Property("Checked", &TCheckBox::SetChecked);
    classes.Register<TSpeedButton, TControl>("TSpeedButton")
        .Property("GroupIndex", &TSpeedButton::SetGroupIndex)
        .Property("Down", &TSpeedButton::SetDown)
        .Property("AllowAllUp", &TSpeedButton::SetAllowAllUp);
    classes.Register<TEdit, TWinControl>("TEdit")
        .Property("Text", &TEdit::SetText)
        .Event("OnChange", &TEdit::OnChange);
}
