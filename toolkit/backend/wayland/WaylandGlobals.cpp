/*
 * Connects to the compositor, binds the globals the backend works with and lets go of them at the
 * end. The constructor's round trip makes the registry call Global for each interface on offer,
 * and Global fills the matching member. After that the constructor settles which optional ones are
 * kept and throws if a required one is absent. Outputs can still come and go later through Global
 * and GlobalRemove, and their listeners store mode and scale for ScreenSize and Scale.
 */
#include "WaylandGlobals.h"

#include <vorn/toolkit/base/SysUtils.h>

#include "fractional-scale-v1-client.h"
#include "primary-selection-unstable-v1-client.h"
#include "viewporter-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vorn {

namespace {

void OutputGeometry(
    void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t)
{ }

void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    // An output may list several modes; only the one flagged as current is its size.
    if (flags & WL_OUTPUT_MODE_CURRENT)
        static_cast<TWaylandOutput*>(data)->Mode = { width, height };
}

void OutputDone(void*, wl_output*)
{ }

void OutputScale(void* data, wl_output*, int32_t factor)
{
    static_cast<TWaylandOutput*>(data)->Scale = std::max(1, factor);
}

// The two null entries belong to events of wl_output version 4, which cannot arrive because
// outputs are bound at version 2 at most.
const wl_output_listener kOutputListener
    = { OutputGeometry, OutputMode, OutputDone, OutputScale, nullptr, nullptr };

// A client that leaves pings unanswered may be treated as hung by the compositor.
void Ping(void*, xdg_wm_base* base, uint32_t serial)
{
    xdg_wm_base_pong(base, serial);
}

const xdg_wm_base_listener kWmBaseListener = { Ping };

// Binds at the lower of the two versions, as asking for more than is offered is a protocol error.
// Offered 6 and wanted 3 binds 3; offered 2 binds 2.
template <class T>
T* Bind(
    wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t offered, uint32_t wanted)
{
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

} // namespace

// Called for each global, both at the start and for those that appear later. Interfaces not named
// here are ignored.
void TWaylandGlobals::Global(
    void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto& g = *static_cast<TWaylandGlobals*>(data);
    const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_compositor_interface) && version >= 4) {
        // An older wl_compositor is left unbound, and the constructor then reports it as missing.
        g.Compositor = Bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (is(wl_shm_interface)) {
        g.Shm = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (is(xdg_wm_base_interface)) {
        g.WmBase
            = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 3); // 3: popups move in place
        xdg_wm_base_add_listener(g.WmBase, &kWmBaseListener, nullptr);
    } else if (is(zxdg_decoration_manager_v1_interface)) {
        g.Decorations = Bind<zxdg_decoration_manager_v1>(
            registry, name, zxdg_decoration_manager_v1_interface, version, 1);
    } else if (is(wl_seat_interface) && !g.Seat) {
        // The first seat is kept; further ones are passed over.
        g.Seat = Bind<wl_seat>(registry, name, wl_seat_interface, version, 5);
    } else if (is(wl_data_device_manager_interface)) {
        g.DataDevices
            = Bind<wl_data_device_manager>(registry, name, wl_data_device_manager_interface, version, 3);
    } else if (is(zwp_primary_selection_device_manager_v1_interface)) {
        g.PrimarySelections = Bind<zwp_primary_selection_device_manager_v1>(
            registry, name, zwp_primary_selection_device_manager_v1_interface, version, 1);
    } else if (is(wp_fractional_scale_manager_v1_interface)) {
        g.FractionalScales = Bind<wp_fractional_scale_manager_v1>(
            registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (is(wp_viewporter_interface)) {
        g.Viewporter = Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
    } else if (is(wl_output_interface)) {
        auto output = std::make_unique<TWaylandOutput>();
        output->Name = name;
        output->Owner = &g;
        output->Output = Bind<wl_output>(registry, name, wl_output_interface, version, 2);
        // The listener keeps a plain pointer to the output. It stays valid when the vector grows,
        // because the vector moves only the unique_ptr.
        wl_output_add_listener(output->Output, &kOutputListener, output.get());
        g.Outputs.push_back(std::move(output));
    }
}

void TWaylandGlobals::GlobalRemove(void* data, wl_registry*, uint32_t name)
{
    auto& g = *static_cast<TWaylandGlobals*>(data);
    // Names of other globals match no output, so their removal changes nothing here.
    std::erase_if(g.Outputs, [name](const auto& o) {
        if (o->Name != name)
            return false;
        wl_output_destroy(o->Output);
        return true;
    });
}

TWaylandGlobals::TWaylandGlobals()
{
    Display = wl_display_connect(nullptr);
    if (!Display)
        throw Exception("cannot connect to the Wayland compositor");
    static const wl_registry_listener listener = { Global, GlobalRemove };
    m_registry = wl_display_get_registry(Display);
    wl_registry_add_listener(m_registry, &listener, this);
    // The globals; what they tell of themselves (outputs' modes, the seat's capabilities) comes
    // with the next round trip, once their listeners are set.
    wl_display_roundtrip(Display);
    // True when exactly one of the two is null.
    if (!FractionalScales != !Viewporter) {
        // One without the other is of no use: a buffer at a fractional scale needs a viewport.
        if (FractionalScales)
            wp_fractional_scale_manager_v1_destroy(FractionalScales);
        if (Viewporter)
            wp_viewporter_destroy(Viewporter);
        // Both are cleared so that Close does not destroy the same object a second time.
        FractionalScales = nullptr;
        Viewporter = nullptr;
    }
    if (!Compositor || !Shm || !WmBase) {
        const std::string missing = !Compositor ? "wl_compositor 4" : !Shm ? "wl_shm" : "xdg_wm_base";
        // A constructor that throws gets no destructor call, so the connection has to be closed
        // here.
        Close();
        throw Exception("the Wayland compositor offers no " + missing);
    }
}

TWaylandGlobals::~TWaylandGlobals()
{
    Close();
}

// Destroys the bound objects first and disconnects last, since each of them needs the connection.
// Display is null afterwards, which makes a second call do nothing.
void TWaylandGlobals::Close()
{
    if (!Display)
        return;
    for (const auto& o : Outputs)
        wl_output_destroy(o->Output);
    Outputs.clear();
    if (FractionalScales)
        wp_fractional_scale_manager_v1_destroy(FractionalScales);
    if (Viewporter)
        wp_viewporter_destroy(Viewporter);
    if (PrimarySelections)
        zwp_primary_selection_device_manager_v1_destroy(PrimarySelections);
    if (DataDevices)
        wl_data_device_manager_destroy(DataDevices);
    if (Seat)
        wl_seat_destroy(Seat);
    if (Decorations)
        zxdg_decoration_manager_v1_destroy(Decorations);
    if (WmBase)
        xdg_wm_base_destroy(WmBase);
    if (Shm)
        wl_shm_destroy(Shm);
    if (Compositor)
        wl_compositor_destroy(Compositor);
    wl_registry_destroy(m_registry);
    wl_display_disconnect(Display);
    Display = nullptr;
}

TSize TWaylandGlobals::ScreenSize() const
{
    return Outputs.empty() ? TSize {} : Outputs.front()->Mode;
}

int TWaylandGlobals::Scale() const
{
    // Starting from 1 covers the case of no outputs; with scales 1 and 2 the result is 2.
    int scale = 1;
    for (const auto& o : Outputs)
        scale = std::max(scale, o->Scale);
    return scale;
}

} // namespace vorn
