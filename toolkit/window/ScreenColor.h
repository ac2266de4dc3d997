#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The eyedropper: the pointer becomes a crosshair over the whole screen until a click, whose pixel's
/// colour (0x00BBGGRR) `done` then receives, or Escape, which gives it none; meanwhile the program's
/// windows take no input. `done` runs once, from the event loop. False, and `done` never runs, where
/// the backend cannot pick (TBackend::PickScreenColor), while a pick runs, or when another program
/// holds a grab. Needs the application.
bool PickScreenColor(TBackend::TScreenColorDone done);
/// False where the backend can never pick (TBackend::CanPickScreenColor), or there is no application.
bool CanPickScreenColor();

} // namespace vorn
VORN_EXPORTS_END
