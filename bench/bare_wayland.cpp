// The least a Wayland client does to show a window: one 700 x 725 wl_shm buffer filled grey,
// attached after the first configure, decorations asked of the compositor; it idles in
// wl_display_dispatch and ends when the window is closed. The anchor bench/startup compares the
// program's Wayland backend with.

#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 700, kHeight = 725;

// Global fills these four while the first roundtrip runs. A null afterwards means the compositor
// did not announce that interface: main gives up without the first three, but goes on without
// g_decorations.
wl_compositor* g_compositor = nullptr;
wl_shm* g_shm = nullptr;
xdg_wm_base* g_base = nullptr;
zxdg_decoration_manager_v1* g_decorations = nullptr;
bool g_configured = false, g_closed = false;
wl_surface* g_surface = nullptr;
bool g_shown = false; // the buffer is attached: a configure's ack takes effect with a commit

void Global(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t)
{
    // Version 4 of wl_compositor is asked for because wl_surface_damage_buffer, used on the
    // finished buffer, first exists there.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        g_compositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        g_shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        g_base = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
    else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0)
        g_decorations = static_cast<zxdg_decoration_manager_v1*>(
            wl_registry_bind(r, name, &zxdg_decoration_manager_v1_interface, 1));
}

void GlobalRemove(void*, wl_registry*, uint32_t)
{ }

}

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    static const wl_registry_listener registryListener = { Global, GlobalRemove };
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, nullptr);
    // Blocks until the compositor has answered the registry request, so every Global call for the
    // initial interfaces has been made. Without it the check below would see only nulls.
    wl_display_roundtrip(display);
    if (!g_compositor || !g_shm || !g_base)
        return 1;
    // An unanswered ping lets the compositor treat the window as hung, so the pong goes out from
    // whichever dispatch loop is running.
    static const xdg_wm_base_listener baseListener
        = { [](void*, xdg_wm_base* b, uint32_t serial) { xdg_wm_base_pong(b, serial); } };
    xdg_wm_base_add_listener(g_base, &baseListener, nullptr);
    wl_surface* surface = g_surface = wl_compositor_create_surface(g_compositor);
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(g_base, surface);
    // The first configure is only acknowledged here, since main commits the buffer itself. Later
    // ones need a commit of their own, which g_shown permits.
    static const xdg_surface_listener surfaceListener = { [](void*, xdg_surface* s, uint32_t serial) {
        xdg_surface_ack_configure(s, serial);
        g_configured = true;
        if (g_shown)
            wl_surface_commit(g_surface);
    } };
    xdg_surface_add_listener(xdgSurface, &surfaceListener, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    // The suggested size is ignored, so the window stays 700 x 725 whatever the compositor
    // proposes.
    static const xdg_toplevel_listener toplevelListener = {
        [](void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {},
        [](void*, xdg_toplevel*) { g_closed = true; },
    };
    xdg_toplevel_add_listener(toplevel, &toplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "bare_wayland");
    xdg_toplevel_set_app_id(toplevel, "bare_wayland");
    if (g_decorations)
        zxdg_toplevel_decoration_v1_set_mode(
            zxdg_decoration_manager_v1_get_toplevel_decoration(g_decorations, toplevel),
            ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    // This commit carries no buffer on purpose: it asks for the first configure, and xdg-shell
    // makes it an error to attach a buffer before that is acknowledged.
    wl_surface_commit(surface);
    while (!g_configured && wl_display_dispatch(display) >= 0) { }

    // 700 * 4 gives rows of 2800 bytes, and 725 of them make 2,030,000 bytes.
    const int stride = kWidth * 4, bytes = stride * kHeight;
    const int fd = memfd_create("bare", MFD_CLOEXEC);
    // A new memfd is empty; it must get its length before the mapping is written, or the first
    // store raises SIGBUS.
    if (fd < 0 || ftruncate(fd, bytes) != 0)
        return 1;
    auto* pixels = static_cast<uint32_t*>(
        mmap(nullptr, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    for (int i = 0; i < kWidth * kHeight; ++i)
        pixels[i] = 0xFFC0C0C0;
    wl_shm_pool* pool = wl_shm_create_pool(g_shm, fd, bytes);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when it
    // queued the request, so both can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, kWidth, kHeight);
    wl_surface_commit(surface);
    g_shown = true;
    // A negative result means the connection failed, which ends the loop just as closing the
    // window does.
    while (!g_closed && wl_display_dispatch(display) >= 0) { }
    wl_display_disconnect(display);
    return 0;
}
