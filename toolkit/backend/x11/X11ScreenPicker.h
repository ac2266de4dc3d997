#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/backend/x11/X11Connection.h>

#include <X11/Xlib.h>

#include <optional>

namespace vorn {

/// The eyedropper on X11: the pointer and the keyboard grabbed on the root window with a crosshair,
/// so every press and key of the whole screen comes here; a press reads the pixel under it with one
/// XGetImage of 1 x 1, its release ends the pick (the release then reaches no window of ours, where it
/// would select), Escape ends it with no colour. Both grabs go on every path: the end of the pick, a
/// grab refused half-way, the backend's destruction.
class TX11ScreenPicker {
public:
    explicit TX11ScreenPicker(TX11Connection& x)
        : m_x(x)
    { }
    ~TX11ScreenPicker();
    TX11ScreenPicker(const TX11ScreenPicker&) = delete;
    TX11ScreenPicker& operator=(const TX11ScreenPicker&) = delete;

    /// Grabs; false, with nothing grabbed, when a pick runs already or the server refused either grab.
    bool Start(TBackend::TScreenColorDone done, Time time);
    /// Takes an event of the pick; false for every other event.
    bool Handle(const XEvent& e);
    /// Runs the callback of a pick that ended (after its grabs were released); false when none did.
    bool RunFinished();
    bool Active() const { return m_active; }

private:
    void Release();
    std::optional<TColor> PixelAt(int x, int y);

    TX11Connection& m_x;
    Cursor m_crosshair = 0;
    bool m_active = false;
    bool m_pressed = false;
    std::optional<TColor> m_color;
    bool m_finished = false;
    TBackend::TScreenColorDone m_done;
};

} // namespace vorn
