#pragma once

#include "WaylandInput.h"

#include <vorn/toolkit/backend/input/ClickCounter.h>

#include <wayland-client.h>

#include <cstdint>
#include <optional>

struct wl_cursor_theme;

namespace vorn {

class TWaylandWindow;

/// The seat's pointer: mouse events for the client area, the cursor from the cursor theme, and
/// the window's own frame (move, resize, close) where the compositor draws none. A press holds
/// the compositor's implicit grab until its release, so a drag that leaves the window still ends
/// there.
class TWaylandPointer {
public:
    TWaylandPointer(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, TWaylandInput& input);
    ~TWaylandPointer();
    TWaylandPointer(const TWaylandPointer&) = delete;
    TWaylandPointer& operator=(const TWaylandPointer&) = delete;

    /// The layer changed the window's cursor: shows it at once when the pointer is over it.
    void CursorChanged(const TWaylandWindow* window);
    /// Where the pointer is in `window`'s client area (device pixels); nothing while it is elsewhere.
    std::optional<TPoint> Position(const TWaylandWindow* window) const;
    /// The window is going: nothing more is sent to it.
    void Forget(const TWaylandWindow* window);

private:
    static void Enter(
        void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    static void Leave(void* data, wl_pointer*, uint32_t serial, wl_surface* surface);
    static void Motion(void* data, wl_pointer*, uint32_t time, wl_fixed_t x, wl_fixed_t y);
    static void Button(
        void* data, wl_pointer*, uint32_t serial, uint32_t time, uint32_t button, uint32_t state);
    static void Axis(void* data, wl_pointer*, uint32_t time, uint32_t axis, wl_fixed_t value);
    static void Frame(void* data, wl_pointer*);
    static void AxisSource(void* data, wl_pointer*, uint32_t source);
    static void AxisStop(void* data, wl_pointer*, uint32_t time, uint32_t axis);
    static void AxisDiscrete(void* data, wl_pointer*, uint32_t axis, int32_t discrete);

    TBackendEvent MouseEvent(TEventKind kind) const;
    void Place(wl_fixed_t x, wl_fixed_t y);
    void ShowCursor(const char* name);
    void UpdateCursor();
    void FrameButton(uint32_t serial, uint32_t button, bool down);

    wl_seat* m_seat;
    wl_compositor* m_compositor;
    wl_shm* m_shm;
    TWaylandInput& m_input;
    wl_pointer* m_pointer;
    TWaylandWindow* m_focus = nullptr;
    uint32_t m_enterSerial = 0;
    int m_x = 0, m_y = 0; // device coordinates in the window, frame included
    bool m_clientPress = false; // the buttons down went to the client area
    bool m_closePressed = false;
    TClickCounter m_clicks;
    // The cursor theme, loaded on the first entry at the window's scale, and again at another.
    wl_cursor_theme* m_theme = nullptr;
    int m_themeScale = 1;
    bool m_themeTried = false;
    wl_surface* m_cursorSurface = nullptr;
    const char* m_shown = nullptr;
    int m_shownScale = 1;
    // A wheel's turn, gathered until its frame.
    int m_steps[2] = {};
    double m_value[2] = {};
};

} // namespace vorn
