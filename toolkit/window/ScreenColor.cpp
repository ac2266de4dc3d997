/*
 * Passes screen colour picking on to the application's backend, and answers false while there is
 * no application.
 */
#include <vorn/toolkit/window/ScreenColor.h>

#include <vorn/toolkit/window/Application.h>

#include <utility>

namespace vorn {

bool PickScreenColor(TBackend::TScreenColorDone done)
{
    return Application && Application->Backend().PickScreenColor(std::move(done));
}

bool CanPickScreenColor()
{
    return Application && Application->Backend().CanPickScreenColor();
}

} // namespace vorn
