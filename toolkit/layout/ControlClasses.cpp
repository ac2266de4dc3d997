/*
 * Fills a class registry with six concrete controls, tying each layout name to a C++ class, its
 * base, and the setters and events a stored component may name. The entries build on TControl and
 * TWinControl, which RegisterStandardClasses has registered before it calls this.
 */
#include <vorn/toolkit/layout/ControlClasses.h>

#include <vorn/toolkit/controls/Button.h>
#include <vorn/toolkit/controls/CheckBox.h>
#include <vorn/toolkit/controls/Edit.h>
#include <vorn/toolkit/controls/Label.h>
#include <vorn/toolkit/controls/PaintBox.h>
#include <vorn/toolkit/controls/SpeedButton.h>
#include <vorn/toolkit/layout/ClassRegistry.h>

namespace vorn {

void RegisterControlClasses(TClassRegistry& classes)
{
    classes.Register<TLabel, TControl>("TLabel").Reference("FocusControl", &TLabel::SetFocusControl);
    classes.Register<TPaintBox, TControl>("TPaintBox").Event("OnPaint", &TPaintBox::OnPaint);
    classes.Register<TButton, TWinControl>("TButton");
    classes.Register<TCheckBox, TWinControl>("TCheckBox").Property("Checked", &TCheckBox::SetChecked);
    // Based on TControl, not TWinControl, so TabOrder, TabStop and the key events are not among
    // what its base declares.
    classes.Register<TSpeedButton, TControl>("TSpeedButton")
        .Property("GroupIndex", &TSpeedButton::SetGroupIndex)
        .Property("Down", &TSpeedButton::SetDown)
        .Property("AllowAllUp", &TSpeedButton::SetAllowAllUp);
    classes.Register<TEdit, TWinControl>("TEdit")
        .Property("Text", &TEdit::SetText)
        .Event("OnChange", &TEdit::OnChange);
}

} // namespace vorn
