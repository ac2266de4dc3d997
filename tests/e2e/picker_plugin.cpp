// A plugin of a host's own, built by package_builds as a shared object with the installed static
// libraries linked in (they are position-independent). plugin_host loads it and clicks a cell.

#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/Forms.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>

#include <cstdint>

using namespace vorn;

/// Clicks (x, y) of a picker at its defaults, in a window in memory. Returns the colour selected
/// as 0x00RRGGBB (0xFFFFFFFF for none) and sets shown to the pixel drawn there before the click.
extern "C" __attribute__((visibility("default"))) uint32_t PluginClick(int x, int y, uint32_t* shown)
{
    THeadlessBackend backend;
    TApplication application(backend);
    TForm& form = application.CreateForm<TForm>();
    form.SetBounds(0, 0, 670, 110);
    auto* picker = new TvornColorPicker(&form);
    picker->SetParent(&form);
    picker->SetBounds(0, 0, picker->Width(), picker->Height());
    uint32_t selected = 0xFFFFFFFF;
    picker->OnSelect = [&selected](TObject*, TColor color) { selected = ColorToRRGGBB(color); };
    form.Show();
    application.ProcessMessages();
    *shown = backend.Pixel(form.WindowId(), x, y);
    backend.Click(form.WindowId(), TMouseButton::mbLeft, x, y);
    application.ProcessMessages();
    return selected;
}
