/*
 * Lists the monitors of an X screen and picks the one a centred window belongs on. QueryMonitors
 * gets the list through RandR functions resolved at run time, and PrimaryMonitor chooses from it
 * without talking to the server. A missing library or too old a server yields an empty list, for
 * which PrimaryMonitor falls back to the whole screen.
 */
#include <vorn/toolkit/backend/x11/X11Monitors.h>

#include <vorn/toolkit/base/SharedLibrary.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace vorn {

namespace {

// Only the four functions of RandR that the monitor list needs, resolved at run time: centring
// asks once, and a program placed at its own position never maps the library.
struct TRandrLibrary {
    decltype(&::XRRQueryExtension) QueryExtension = nullptr;
    decltype(&::XRRQueryVersion) QueryVersion = nullptr;
    decltype(&::XRRGetMonitors) GetMonitors = nullptr;
    decltype(&::XRRFreeMonitors) FreeMonitors = nullptr;
};

const TRandrLibrary* Randr()
{
    // Initialised on the first call only, so a failure to find the library is remembered as well.
    // The table is static because the returned pointer outlives the lambda.
    static const TRandrLibrary* const library = [] {
        TSharedLibrary randr("libXrandr.so.2");
        static TRandrLibrary functions;
        randr.Resolve(functions.QueryExtension, "XRRQueryExtension");
        randr.Resolve(functions.QueryVersion, "XRRQueryVersion");
        randr.Resolve(functions.GetMonitors, "XRRGetMonitors");
        randr.Resolve(functions.FreeMonitors, "XRRFreeMonitors");
        return randr.Complete() ? &functions : nullptr;
    }();
    return library;
}

} // namespace

TRect PrimaryMonitor(std::span<const TMonitor> monitors, TSize screen)
{
    const auto primary = std::ranges::find_if(monitors, [](const TMonitor& m) { return m.Primary; });
    if (primary != monitors.end())
        return primary->Area;
    const auto origin
        = std::ranges::find_if(monitors, [](const TMonitor& m) { return m.Area.Contains(0, 0); });
    if (origin != monitors.end())
        return origin->Area;
    return TRect::FromSize(0, 0, screen.Width, screen.Height);
}

std::vector<TMonitor> QueryMonitors(_XDisplay* display, unsigned long root)
{
    std::vector<TMonitor> monitors;
    const TRandrLibrary* randr = Randr();
    int event = 0, error = 0, major = 0, minor = 0;
    // The order matters: the version is asked only once the extension is known to be there.
    // Version 1.4 is turned down, 1.5 and 2.0 pass.
    if (!randr || !randr->QueryExtension(display, &event, &error)
        || !randr->QueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
        return monitors;
    int count = 0;
    // True asks for active monitors only.
    XRRMonitorInfo* info = randr->GetMonitors(display, root, True, &count);
    // A null list or a count below one adds nothing, and monitors without an area are skipped, as
    // no window could be centred on them.
    for (int i = 0; info && i < count; ++i)
        if (info[i].width > 0 && info[i].height > 0)
            monitors.push_back({ TRect::FromSize(info[i].x, info[i].y, info[i].width, info[i].height),
                info[i].primary != 0 });
    // The areas were copied above, so Xrandr's array can go.
    if (info)
        randr->FreeMonitors(info);
    return monitors;
}

} // namespace vorn
