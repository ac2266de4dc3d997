#pragma once

#include <vorn/toolkit/graphics/Geometry.h>

#include <optional>

struct SDL_Window;

namespace vorn {

/// The frame an X window manager draws around an SDL window, from the EWMH property
/// _NET_FRAME_EXTENTS. SDL reads it only once the window is mapped, too late to size the client
/// before the first showing; this asks for it earlier. Widths no screen could hold (any client
/// may set the property) are not taken. Xlib stays inside the source file.
namespace X11FrameExtents {

/// The extents the window manager set on the window; nullopt when it set none, or when the
/// window is not on X11.
std::optional<TRect> Read(SDL_Window* window);

/// For a window not mapped yet: asks a running window manager for the extents it will use
/// (_NET_REQUEST_FRAME_EXTENTS) and waits at most timeoutMs for them. Zeros at once when no
/// window manager that supports the request runs.
TRect Request(SDL_Window* window, int timeoutMs);

/// The size the X server gives the window now, one round trip; nullopt when it is not on X11.
/// SDL takes the size of any configure event, one another client sent with a made-up size too.
std::optional<TSize> ServerSize(SDL_Window* window);

} // namespace X11FrameExtents

} // namespace vorn
