#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

/// The value of Xft.dpi in the text of the RESOURCE_MANAGER property (lines "name:\tvalue", as
/// xrdb writes them); none when it is missing, not a number or not above 0.
std::optional<double> XftDpiOf(std::string_view resources);

/// The scale of the desktop's resources: VORN_SCALE when set, else Xft.dpi over 96, else 1.
double ScaleOfResources(std::string_view resources);

/// The RESOURCE_MANAGER property of the root window as it is now (one round trip); "" when unset.
std::string ReadResourceManager(Display* display, Window root);

} // namespace vorn
