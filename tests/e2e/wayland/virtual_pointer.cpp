// A pointer device of its own on the compositor's seat, driven line by line from stdin:
// "move X Y" (output pixels), "down B", "up B" (B: left, right, middle), "wheel N" (steps, above 0
// towards the user). It answers each line with "ok" once the compositor has handled it, and
// says "ready" first, once clients have had time to bind the new pointer. It ends at the end of
// its input, when the compositor goes, or on SIGTERM or SIGINT, each time destroying what it made
// and disconnecting.

#include "virtual-pointer-unstable-v1-client.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// A new pointer reaches clients through the seat's capabilities; events sent before they have
// bound it are lost.
constexpr auto kSettle = std::chrono::milliseconds(300);
// The only output, as the tests' compositor has it.
constexpr unsigned kWidth = 1280, kHeight = 1024;

wl_seat* g_seat = nullptr;
zwlr_virtual_pointer_manager_v1* g_manager = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g_seat)
        g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void GlobalRemove(void*, wl_registry*, uint32_t)
{ }

uint32_t Now()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t ButtonCode(const std::string& name)
{
    return name == "right" ? BTN_RIGHT : name == "middle" ? BTN_MIDDLE : BTN_LEFT;
}

volatile std::sig_atomic_t g_stopped = 0;

// Interrupts the read of the next line (no SA_RESTART: the read fails), and the loop ends.
void Stop(int)
{
    g_stopped = 1;
}

// What is left of ours goes before the connection, so nothing of libwayland's stays allocated.
int Disconnect(wl_display* display, wl_registry* registry, int status)
{
    if (g_manager)
        zwlr_virtual_pointer_manager_v1_destroy(g_manager);
    if (g_seat)
        wl_seat_destroy(g_seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}

}

int main()
{
    struct sigaction stop = {};
    stop.sa_handler = Stop;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual_pointer: no compositor\n");
        return 1;
    }
    static const wl_registry_listener listener = { Global, GlobalRemove };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip(display);
    if (!g_manager || !g_seat) {
        std::fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointer\n");
        return Disconnect(display, registry, 1);
    }
    zwlr_virtual_pointer_v1* pointer
        = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_manager, g_seat);
    wl_display_roundtrip(display);
    std::this_thread::sleep_for(kSettle);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (!g_stopped && std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "move") {
            unsigned x = 0, y = 0;
            words >> x >> y;
            zwlr_virtual_pointer_v1_motion_absolute(pointer, Now(), x, y, kWidth, kHeight);
        } else if (verb == "down" || verb == "up") {
            std::string button;
            words >> button;
            zwlr_virtual_pointer_v1_button(pointer, Now(), ButtonCode(button),
                verb == "down" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (verb == "wheel") {
            int steps = 0;
            words >> steps;
            zwlr_virtual_pointer_v1_axis_discrete(
                pointer, Now(), WL_POINTER_AXIS_VERTICAL_SCROLL, wl_fixed_from_int(15 * steps), steps);
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0)
            break; // the compositor went
        std::printf("ok\n");
        std::fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    return Disconnect(display, registry, 0);
}
