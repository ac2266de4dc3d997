#pragma once

#include <vorn/toolkit/backend/Backend.h>

#include <memory>

namespace vorn {

/// The eyedropper on Windows: the screen's device context is copied once, and a topmost popup over
/// the whole virtual screen shows that copy under a crosshair, holding the capture and the keyboard,
/// so every press and key of the desktop comes here and none reaches another window. A press reads
/// the copy's pixel under it (what the screen showed there), the release of the last button ends the
/// pick, Escape ends it with no colour, and so does losing the capture to the system. The capture and
/// the popup go on every path: the end of the pick, a start refused half-way, the destruction.
///
/// A window that lets the screen through instead cannot serve: one fully transparent takes no clicks,
/// and one of any opacity is in the pixels read (and opaque where nothing composes the desktop).
class TWin32ScreenPicker {
public:
    explicit TWin32ScreenPicker(void* instance);
    ~TWin32ScreenPicker();
    TWin32ScreenPicker(const TWin32ScreenPicker&) = delete;
    TWin32ScreenPicker& operator=(const TWin32ScreenPicker&) = delete;

    /// Copies the screen and shows the popup, owned by the window `owner` (an HWND, or none); false,
    /// with nothing left behind, when a pick runs already or Windows refused a step.
    bool Start(TBackend::TScreenColorDone done, void* owner);
    /// Runs the callback of a pick that ended (after the popup and the capture went); false when none did.
    bool RunFinished();
    /// The popup while a pick runs, else nullptr.
    void* Window() const;

    struct TImpl;

private:
    std::unique_ptr<TImpl> m_impl;
};

} // namespace vorn
