/*
 * Describes the two base classes to a registry, so that the properties and events shared by
 * controls are written down once. Derived registrations name one of these as their base and list
 * just their own additions.
 */
#include <vorn/toolkit/layout/CoreClasses.h>

#include <vorn/toolkit/core/WinControl.h>
#include <vorn/toolkit/layout/ClassRegistry.h>

namespace vorn {

void RegisterCoreClasses(TClassRegistry& classes)
{
    // The void base marks the root of the chain.
    classes.RegisterBase<TControl, void>("TControl")
        .Property("Caption", &TControl::SetCaption)
        .Property("Font", &TControl::SetFont)
        .Property("ParentFont", &TControl::SetParentFont)
        .Property("Color", &TControl::SetColor)
        .Property("Visible", &TControl::SetVisible)
        .Property("Enabled", &TControl::SetEnabled)
        .Event("OnClick", &TControl::OnClick)
        .Event("OnDblClick", &TControl::OnDblClick)
        .Event("OnMouseDown", &TControl::OnMouseDown)
        .Event("OnMouseUp", &TControl::OnMouseUp)
        .Event("OnMouseMove", &TControl::OnMouseMove);
    // Registered second because it names TControl as its base; the entries here are those
    // TWinControl adds.
    classes.RegisterBase<TWinControl, TControl>("TWinControl")
        .Property("TabOrder", &TWinControl::SetTabOrder)
        .Property("TabStop", &TWinControl::SetTabStop)
        .Event("OnKeyPress", &TWinControl::OnKeyPress)
        .Event("OnKeyDown", &TWinControl::OnKeyDown)
        .Event("OnEnter", &TWinControl::OnEnter)
        .Event("OnExit", &TWinControl::OnExit);
}

} // namespace vorn
