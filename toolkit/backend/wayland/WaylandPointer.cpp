/*
 * Turns the compositor's pointer events into the layer's mouse events, and answers presses on the
 * window's own frame itself. Enter and Motion store the position in device pixels, choose the
 * cursor and push moves, while Button decides whether a press belongs to the client area or the
 * frame. Axis and AxisDiscrete only add up a wheel's turn; Frame then sends it as one event. These
 * handlers share the focused window, which Enter sets and Leave or Forget clears, and without it
 * no mouse event is built. Held buttons and the latest serial live in the input struct shared with
 * the keyboard.
 */
#include "WaylandPointer.h"

#include "WaylandWindow.h"

#include <vorn/toolkit/base/Rounding.h>
#include <vorn/toolkit/base/SharedLibrary.h>

#include "xdg-shell-client.h"

#include <wayland-cursor.h>

#include <linux/input-event-codes.h>

#include <cstdlib>

namespace vorn {

namespace {

// A wheel that reports no steps turns one per this much of its axis value.
constexpr double kValuePerStep = 10.0;

// libwayland-cursor, opened as the pointer first enters: a program no pointer reaches never maps it.
struct TCursorLibrary {
// One list expanded twice, into typed null pointers and into lookups by name, so a function added
// here gets both its member and its lookup.
#define TK_CURSOR_FUNCTIONS(X)                                                                               \
    X(wl_cursor_theme_load)                                                                                  \
    X(wl_cursor_theme_destroy)                                                                               \
    X(wl_cursor_theme_get_cursor)                                                                            \
    X(wl_cursor_image_get_buffer)
#define TK_CURSOR_MEMBER(name) decltype(&::name) name = nullptr;
    TK_CURSOR_FUNCTIONS(TK_CURSOR_MEMBER)
#undef TK_CURSOR_MEMBER

    static const TCursorLibrary* Get()
    {
        // Runs once, on the first call. A null result is kept too, so a missing library is not
        // looked for again at every cursor change.
        static const TCursorLibrary* const loaded = [] {
            TSharedLibrary library("libwayland-cursor.so.0");
            static TCursorLibrary functions;
#define TK_CURSOR_RESOLVE(name) library.Resolve(functions.name, #name);
            TK_CURSOR_FUNCTIONS(TK_CURSOR_RESOLVE)
#undef TK_CURSOR_RESOLVE
            return library.Complete() ? &functions : nullptr;
        }();
        return loaded;
    }
};

// Zero means the layer has no flag for the button; Button drops such an event in the client area.
TShiftState ButtonFlag(uint32_t button)
{
    switch (button) {
    case BTN_LEFT:
        return ssLeft;
    case BTN_RIGHT:
        return ssRight;
    case BTN_MIDDLE:
        return ssMiddle;
    default:
        return 0;
    }
}

// The names must be string literals or live as long: ShowCursor keeps the pointer and compares it
// by address, not by text.
const char* CursorName(TCursor cursor)
{
    switch (cursor) {
    case TCursor::crIBeam:
        return "xterm";
    case TCursor::crHandPoint:
        return "hand2";
    default:
        return "left_ptr";
    }
}

// The default covers the bottom right corner as well as a value that names no edge.
const char* EdgeCursorName(uint32_t edges)
{
    switch (edges) {
    case XDG_TOPLEVEL_RESIZE_EDGE_TOP:
        return "top_side";
    case XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM:
        return "bottom_side";
    case XDG_TOPLEVEL_RESIZE_EDGE_LEFT:
        return "left_side";
    case XDG_TOPLEVEL_RESIZE_EDGE_RIGHT:
        return "right_side";
    case XDG_TOPLEVEL_RESIZE_EDGE_TOP_LEFT:
        return "top_left_corner";
    case XDG_TOPLEVEL_RESIZE_EDGE_TOP_RIGHT:
        return "top_right_corner";
    case XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_LEFT:
        return "bottom_left_corner";
    default:
        return "bottom_right_corner";
    }
}

} // namespace

TWaylandPointer::TWaylandPointer(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, TWaylandInput& input)
    : m_seat(seat)
    , m_compositor(compositor)
    , m_shm(shm)
    , m_input(input)
    , m_pointer(wl_seat_get_pointer(seat))
{
    // Filled by position, in the order of the protocol's events. The last slot is axis_value120,
    // sent only from version 8 on, so the seat must be bound below that: libwayland aborts on an
    // event without a handler.
    static const wl_pointer_listener listener
        = { Enter, Leave, Motion, Button, Axis, Frame, AxisSource, AxisStop, AxisDiscrete, nullptr };
    wl_pointer_add_listener(m_pointer, &listener, this);
}

TWaylandPointer::~TWaylandPointer()
{
    if (m_cursorSurface)
        wl_surface_destroy(m_cursorSurface);
    // A theme exists only if the library loaded, so Get() cannot return nullptr here.
    if (m_theme)
        TCursorLibrary::Get()->wl_cursor_theme_destroy(m_theme);
    // The release request came with a later protocol version; on an older object only the client's
    // side can be destroyed.
    if (wl_pointer_get_version(m_pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(m_pointer);
    else
        wl_pointer_destroy(m_pointer);
}

void TWaylandPointer::Forget(const TWaylandWindow* window)
{
    if (m_focus == window) {
        m_focus = nullptr;
        m_clientPress = false;
        // The release still to come finds no focus and is dropped in Button, so a flag left set
        // here would stay in later events' Shift.
        m_input.Buttons = 0;
    }
}

// Reads m_focus unchecked: callers test it first, and must push the event before they clear it.
TBackendEvent TWaylandPointer::MouseEvent(TEventKind kind) const
{
    const TRect f = m_focus->FrameExtents();
    TBackendEvent e;
    e.Kind = kind;
    e.Window = m_focus->Id();
    e.X = m_x - f.Left; // outside the window, even negative, while a press holds the grab
    e.Y = m_y - f.Top;
    e.Shift = static_cast<TShiftState>(m_input.Modifiers | m_input.Buttons);
    return e;
}

std::optional<TPoint> TWaylandPointer::Position(const TWaylandWindow* window) const
{
    if (!window || m_focus != window)
        return std::nullopt;
    const TRect f = window->FrameExtents();
    return TPoint { m_x - f.Left, m_y - f.Top };
}

void TWaylandPointer::Place(wl_fixed_t x, wl_fixed_t y)
{
    // Surface pixels to the window's device pixels.
    const double s = m_focus->DeviceScale();
    // Rounded down, not toward zero, so positions left of the surface stay negative: at scale 1.5,
    // -0.5 becomes -0.75 and then pixel -1, where a cast would give 0.
    m_x = static_cast<int>(Floor(wl_fixed_to_double(x) * s));
    m_y = static_cast<int>(Floor(wl_fixed_to_double(y) * s));
}

// The theme's images at the window's scale: loaded at its size times the scale, and shown with
// that buffer scale, so a cursor is as large on every output and sharp on a dense one.
void TWaylandPointer::ShowCursor(const char* name)
{
    const int scale = m_focus ? m_focus->BufferScale() : 1;
    // Motion asks for a cursor each time; this keeps an unchanged one from being sent again.
    if (name == m_shown && scale == m_shownScale)
        return;
    const TCursorLibrary* cursors = TCursorLibrary::Get();
    if (!cursors)
        return; // the compositor's own cursor stays
    // A theme is loaded for one pixel size, so a window of another scale needs it loaded anew.
    if (m_theme && scale != m_themeScale) {
        cursors->wl_cursor_theme_destroy(m_theme);
        m_theme = nullptr;
        m_themeTried = false;
    }
    // The flag keeps a failed load from being repeated on every motion.
    if (!m_theme && !m_themeTried) {
        m_themeTried = true;
        m_themeScale = scale;
        const char* size = std::getenv("XCURSOR_SIZE");
        // Only 1 to 256 is accepted; unset, unreadable or larger values give 24. At scale 2 that
        // default loads images of 48 pixels.
        const int pixels = size && std::atoi(size) > 0 && std::atoi(size) <= 256 ? std::atoi(size) : 24;
        m_theme = cursors->wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels * scale, m_shm);
        if (m_theme && !m_cursorSurface)
            m_cursorSurface = wl_compositor_create_surface(m_compositor);
    }
    if (!m_theme)
        return;
    wl_cursor* cursor = cursors->wl_cursor_theme_get_cursor(m_theme, name);
    // A theme may lack the shape, so the plain arrow stands in.
    if (!cursor)
        cursor = cursors->wl_cursor_theme_get_cursor(m_theme, "left_ptr");
    if (!cursor || cursor->image_count == 0)
        return;
    // The name asked for is stored even if the arrow stood in, so the failed lookup is not
    // repeated on each motion.
    m_shown = name;
    m_shownScale = scale;
    wl_cursor_image* image = cursor->images[0];
    // A theme without that size gives another; a buffer scale must divide the image's size.
    const auto whole = static_cast<uint32_t>(scale);
    // At scale 2, a 48x48 image with its hotspot at 8 is shown at buffer scale 2 with the hotspot
    // at 4. A 33 pixel wide one falls back to 1, since the protocol treats an indivisible size as
    // an error.
    const uint32_t s = image->width % whole == 0 && image->height % whole == 0 ? whole : 1;
    // The compositor heeds this request only with the serial of the latest entry, not that of a
    // button press.
    wl_pointer_set_cursor(m_pointer, m_enterSerial, m_cursorSurface,
        static_cast<int32_t>(image->hotspot_x / s), static_cast<int32_t>(image->hotspot_y / s));
    wl_surface_set_buffer_scale(m_cursorSurface, static_cast<int32_t>(s));
    // The buffer belongs to the theme and is not destroyed here.
    wl_surface_attach(m_cursorSurface, cursors->wl_cursor_image_get_buffer(image), 0, 0);
    // Damage is given in buffer pixels, so the size is not divided by the scale as the hotspot is.
    wl_surface_damage_buffer(
        m_cursorSurface, 0, 0, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height));
    wl_surface_commit(m_cursorSurface);
}

void TWaylandPointer::UpdateCursor()
{
    if (!m_focus)
        return;
    // While a client press lasts, the frame is not consulted, so a drag across an edge does not
    // flash the resize cursor.
    if (m_clientPress) {
        ShowCursor(CursorName(m_focus->Cursor));
        return;
    }
    const TTitleBar::THit hit = m_focus->Hit(m_x, m_y);
    ShowCursor(hit.Part == TTitleBar::TPart::Edge  ? EdgeCursorName(hit.Edges)
            : hit.Part == TTitleBar::TPart::Client ? CursorName(m_focus->Cursor)
                                                   : "left_ptr");
}

void TWaylandPointer::CursorChanged(const TWaylandWindow* window)
{
    if (window == m_focus)
        UpdateCursor();
}

void TWaylandPointer::Enter(
    void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    auto& p = *static_cast<TWaylandPointer*>(data);
    p.m_focus = TWaylandInput::WindowOf(surface);
    p.m_enterSerial = serial;
    p.m_shown = nullptr; // the compositor forgets the cursor between entries
    if (!p.m_focus)
        return;
    p.Place(x, y);
    p.UpdateCursor();
    // Over the frame the layer is told nothing.
    if (p.m_focus->Hit(p.m_x, p.m_y).Part == TTitleBar::TPart::Client)
        p.m_input.Push(p.MouseEvent(TEventKind::MouseMove));
}

void TWaylandPointer::Leave(void* data, wl_pointer*, uint32_t, wl_surface*)
{
    auto& p = *static_cast<TWaylandPointer*>(data);
    // Pushed before the focus is cleared, because the event takes its window and offsets from it.
    if (p.m_focus)
        p.m_input.Push(p.MouseEvent(TEventKind::MouseLeave));
    p.m_focus = nullptr;
    p.m_clientPress = false;
    p.m_closePressed = false;
}

void TWaylandPointer::Motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    auto& p = *static_cast<TWaylandPointer*>(data);
    if (!p.m_focus)
        return;
    p.Place(x, y);
    p.UpdateCursor();
    // During a client press moves go on outside the client area too, so the layer can follow a
    // drag.
    if (p.m_clientPress || p.m_focus->Hit(p.m_x, p.m_y).Part == TTitleBar::TPart::Client)
        p.m_input.Push(p.MouseEvent(TEventKind::MouseMove));
}

void TWaylandPointer::FrameButton(uint32_t serial, uint32_t button, bool down)
{
    const TTitleBar::THit hit = m_focus->Hit(m_x, m_y);
    if (button != BTN_LEFT)
        return;
    if (!down) {
        // Closing takes both the press and the release on the close button; letting go elsewhere
        // on the frame closes nothing.
        if (m_closePressed && hit.Part == TTitleBar::TPart::Close) {
            TBackendEvent e;
            e.Kind = TEventKind::Close;
            e.Window = m_focus->Id();
            m_input.Push(e);
        }
        m_closePressed = false;
        return;
    }
    switch (hit.Part) {
    case TTitleBar::TPart::Title:
        // The compositor runs the move or resize from here on, and needs the serial of the press
        // to accept it.
        xdg_toplevel_move(m_focus->Toplevel(), m_seat, serial);
        break;
    case TTitleBar::TPart::Edge:
        xdg_toplevel_resize(m_focus->Toplevel(), m_seat, serial, hit.Edges);
        break;
    case TTitleBar::TPart::Close:
        m_closePressed = true;
        break;
    // Button sends only hits outside the client area here, so this case has nothing to do.
    case TTitleBar::TPart::Client:
        break;
    }
}

void TWaylandPointer::Button(
    void* data, wl_pointer*, uint32_t serial, uint32_t time, uint32_t button, uint32_t state)
{
    auto& p = *static_cast<TWaylandPointer*>(data);
    // Stored before the early returns, so presses on the frame update it as well.
    p.m_input.Serial = serial;
    if (!p.m_focus)
        return;
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    const TShiftState flag = ButtonFlag(button);
    // A press outside the client area, with no button held for the client, is the frame's.
    if (!p.m_clientPress && p.m_focus->Hit(p.m_x, p.m_y).Part != TTitleBar::TPart::Client) {
        p.FrameButton(serial, button, down);
        return;
    }
    if (!flag)
        return;
    if (down && !p.m_clientPress)
        p.m_clientPress = true;
    // Changed before the event is built: a MouseDown's Shift already holds its own button, and a
    // MouseUp's no longer does.
    p.m_input.Buttons = static_cast<TShiftState>(down ? p.m_input.Buttons | flag : p.m_input.Buttons & ~flag);
    TBackendEvent e = p.MouseEvent(down ? TEventKind::MouseDown : TEventKind::MouseUp);
    e.Button = flag == ssLeft ? TMouseButton::mbLeft
        : flag == ssRight     ? TMouseButton::mbRight
                              : TMouseButton::mbMiddle;
    if (down)
        e.Clicks = p.m_clicks.Press(flag == ssLeft ? 0 : flag == ssRight ? 1 : 2, p.m_x, p.m_y, time);
    p.m_input.Push(e);
    // Only the last button up ends the press: with left and right down, releasing right keeps the
    // client press until left goes too.
    if (!(p.m_input.Buttons & (ssLeft | ssMiddle | ssRight)))
        p.m_clientPress = false;
}

void TWaylandPointer::Axis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value)
{
    auto& p = *static_cast<TWaylandPointer*>(data);
    // The axis indexes a two-element array, so any value past horizontal must be ignored.
    if (axis <= WL_POINTER_AXIS_HORIZONTAL_SCROLL)
        p.m_value[axis] += wl_fixed_to_double(value);
}

void TWaylandPointer::AxisDiscrete(void* data, wl_pointer*, uint32_t axis, int32_t discrete)
{
    auto& p = *static_cast<TWaylandPointer*>(data);
    if (axis <= WL_POINTER_AXIS_HORIZONTAL_SCROLL)
        p.m_steps[axis] += discrete;
}

// Nothing is done with the source, but the listener needs a handler for it.
void TWaylandPointer::AxisSource(void*, wl_pointer*, uint32_t)
{ }

void TWaylandPointer::AxisStop(void*, wl_pointer*, uint32_t, uint32_t)
{ }

void TWaylandPointer::Frame(void* data, wl_pointer*)
{
    auto& p = *static_cast<TWaylandPointer*>(data);
    // Steps where the device counts them, else the axis value in steps of a mouse wheel's size.
    int steps[2];
    for (int axis = 0; axis < 2; ++axis) {
        // Small values add up across frames: 4 gives no step and is kept, and 6 more make 10, one
        // step. Once a step is given the sum restarts at zero, so what is left over is not carried
        // on.
        steps[axis] = p.m_steps[axis] != 0 ? p.m_steps[axis]
                                           : static_cast<int>(RoundToLong(p.m_value[axis] / kValuePerStep));
        if (steps[axis] != 0 || p.m_steps[axis] != 0)
            p.m_value[axis] = 0;
        p.m_steps[axis] = 0;
    }
    // Checked after the sums are consumed, so steps turned without a focus do not reach the next
    // window.
    if (!p.m_focus || (steps[0] == 0 && steps[1] == 0))
        return;
    // The X and Y filled in as a position are replaced by step counts: two steps down give Y = -2.
    TBackendEvent e = p.MouseEvent(TEventKind::Wheel);
    // The compositor's axes grow down and right; the layer's Y grows away from the user.
    e.Y = -steps[WL_POINTER_AXIS_VERTICAL_SCROLL];
    e.X = -steps[WL_POINTER_AXIS_HORIZONTAL_SCROLL];
    p.m_input.Push(e);
}

} // namespace vorn
