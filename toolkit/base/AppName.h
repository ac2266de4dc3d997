#pragma once

#include <string>
#include <string_view>

namespace vorn {

/// The running program's file name, without its folder, as it was started (argv[0]); the
/// executable's own (/proc/self/exe) when that is unknown; "" when neither is.
std::string ExecutableName();

/// The class X11 pairs with an application's name in WM_CLASS unless the program names one: the
/// name with its first letter capitalised, as X resources spell a class.
std::string AppClassOf(std::string_view name);

} // namespace vorn
