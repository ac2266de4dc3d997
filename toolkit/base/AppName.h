#pragma once

#include <vorn/toolkit/base/Export.h>

#include <string>
#include <string_view>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The running program's file name, without its folder, as it was started (argv[0]); the
/// executable's own (/proc/self/exe) when that is unknown; "" when neither is. On Windows the
/// module's file name without ".exe".
std::string ExecutableName();

/// The class X11 pairs with an application's name in WM_CLASS unless the program names one: the
/// name with its first letter capitalised, as X resources spell a class.
std::string AppClassOf(std::string_view name);

} // namespace vorn
VORN_EXPORTS_END
