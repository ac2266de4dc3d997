#pragma once

#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/base/Export.h>

#include <functional>
#include <string>

VORN_EXPORTS_BEGIN
namespace vorn {

class TControl;

/// Enabled itself and on a chain of enabled parents.
bool EnabledInParents(const TControl& control);
/// Whether a user could reach the control with the mouse now: showing and enabled.
bool ReachableByUser(const TControl& control);
/// An action that does what `act` does, as a user would, and is refused (nothing happens, false)
/// while the user could not reach the control.
TAccessibleAction UserAction(
    const TControl& control, std::string name, std::string description, std::function<void()> act);

} // namespace vorn
VORN_EXPORTS_END
