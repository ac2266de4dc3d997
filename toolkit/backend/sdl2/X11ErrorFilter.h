#pragma once

namespace vorn {

/// Xlib's default error handler ends the program on any X error. SDL wakes a waiting event loop
/// by sending an event to a window of its own (on a connection of its own, from whichever thread
/// pushed an event); when that window is already destroyed, as the program closes, the server
/// answers BadWindow and a clean close would end with status 1. Only that error is dropped.
namespace X11ErrorFilter {

/// Installs the filter in front of the handler in place; every other error still reaches that one.
/// Harmless when no X display is ever opened.
void DropSendEventsToGoneWindows();

} // namespace X11ErrorFilter

} // namespace vorn
