#pragma once

struct SDL_Window;

namespace vorn {

/// What SDL does not do for a tooltip window on X11. Xlib stays inside the source file; where the
/// window is not on X11 these do what SDL does alone.
namespace X11Tooltip {

/// Sets the window's WM_HINTS input field to False, keeping its other hints: SDL asks for keys for
/// every window, and a tooltip takes none.
void TakeNoKeys(SDL_Window* window);

/// SDL_ShowWindow, leaving the keyboard focus where it was. Without a window manager SDL hands a
/// window it shows the input focus; a tooltip gives it straight back, before SDL reads the focus
/// events, so the window that had the focus never hears it went.
void ShowKeepingFocus(SDL_Window* window);

} // namespace X11Tooltip

} // namespace vorn
