#include <vorn/toolkit/core/UserActions.h>

#include <vorn/toolkit/core/WinControl.h>

namespace vorn {

bool EnabledInParents(const TControl& control)
{
    for (const TControl* c = &control; c; c = c->Parent())
        if (!c->Enabled())
            return false;
    return true;
}

bool ReachableByUser(const TControl& control)
{
    return control.Showing() && EnabledInParents(control);
}

TAccessibleAction UserAction(
    const TControl& control, std::string name, std::string description, std::function<void()> act)
{
    // The action runs from a later snapshot's use, so it looks at the control as it is then.
    return { std::move(name), std::move(description), [&control, act = std::move(act)] {
                if (!ReachableByUser(control))
                    return false;
                act();
                return true;
            } };
}

} // namespace vorn
