#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/graphics/Geometry.h>
#include <vorn/toolkit/graphics/Surface.h>

#include <cstdint>
#include <functional>
#include <string>

VORN_EXPORTS_BEGIN
namespace vorn {

class TControl;
class TWinControl;

/// What a control may ask of the window it is on: only a window has an update region, a
/// framebuffer, the keyboard focus, timers and the clipboard. A control finds its host through
/// its parent chain (TControl::Host), so controls never need to know the window class.
class WindowHost {
public:
    /// Whether the window exists on screen (it may be hidden).
    virtual bool HandleAllocated() const = 0;
    /// Adds a rectangle (window coordinates) to the update region; nothing while tearing down.
    virtual void InvalidateWindowRect(const TRect& r) = 0;

    /// The framebuffer to draw on at once; empty before the window exists.
    virtual const TSurface& Surface() const = 0;
    /// The part of `rect` (window coordinates) that drawing at once may touch now; the window
    /// presents it at the end of the current event.
    virtual TRect BeginImmediate(const TRect& rect) = 0;
    /// Changes whenever what BeginImmediate answers may change (a control moved, the window
    /// scrolled or resized, an event ended), so a canvas knows when to ask again.
    virtual uint64_t GeometryEpoch() const = 0;
    /// A control moved, was shown or hidden, or changed parent.
    virtual void GeometryChanged() = 0;
    /// A shown control's bounds are about to change: the next paint cycle repaints the place it
    /// has now and the place it has then, and so every place a run of changes passes through (a
    /// width and then a height set one after the other mark the place between them too).
    virtual void ControlMoving(TControl* control) = 0;

    /// A control is going away or can no longer take input: drop the capture and focus it holds.
    virtual void ControlRemoved(TControl* control) = 0;
    /// A control leaves the window for good (destroyed or given another parent), after ControlRemoved.
    virtual void ControlLeaving(TControl* control) = 0;
    virtual TWinControl* FocusedControl() const = 0;
    /// Whether the window has the keyboard focus of the desktop; true until the window system
    /// says it lost it.
    virtual bool WindowActive() const = 0;
    /// Moves the focus to `control` (a focusable control on this window), or clears it.
    virtual void SetFocusedControl(TWinControl* control) = 0;

    /// Calls `tick` every `intervalMs` from the message loop until KillTimer, or until `owner`
    /// leaves the window (ControlLeaving); returns an id above 0, or 0 when nothing can run it.
    /// While `owner`, or a control it lies in, is hidden or disabled the timer pauses: it neither
    /// ticks nor wakes the loop, and it starts a whole interval anew once `owner` can act again.
    virtual int SetTimer(TControl* owner, int intervalMs, std::function<void()> tick) = 0;
    /// Stops a timer; an id that is not running is ignored.
    virtual void KillTimer(int id) = 0;

    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::string PrimaryText() = 0;
    virtual void SetPrimaryText(const std::string& text) = 0;

protected:
    ~WindowHost() = default;
};

} // namespace vorn
VORN_EXPORTS_END
