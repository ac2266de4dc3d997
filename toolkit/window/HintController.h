#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/graphics/Geometry.h>

#include <memory>
#include <string>

VORN_EXPORTS_BEGIN
namespace vorn {

class TControl;
class TForm;
class THintWindow;

/// A form's hints: when the pointer rests on a spot of a control with ShowHint on for the
/// application's HintPause, a THintWindow shows that spot's hint (TControl::HintAt) beside the pointer, kept
/// on the screen; moving onto another spot moves the shown hint there with its text; leaving the control, a
/// press, a key, the wheel, the window's leaving or losing the focus take it away. Nothing happens on
/// a backend without popups.
class THintController {
public:
    explicit THintController(TForm& form);
    ~THintController();

    /// The pointer moved over `target` (no button captured) to (x, y) in window coordinates.
    void PointerAt(TControl* target, int x, int y);
    /// Takes the hint away and stops waiting to show one.
    void Dismiss();
    /// A control is going away or can no longer take input.
    void ControlRemoved(const TControl* control);

    /// The popup while a hint shows, else nullptr.
    THintWindow* Shown() const;
    /// Below the pointer's hot spot, where the hint's top goes (the pointer's own height).
    static constexpr int kBelowPointer = 20;

private:
    void Show();
    TPoint Place(TSize size) const;
    void StopTimer();

    TForm& m_form;
    std::unique_ptr<THintWindow> m_popup;
    const TControl* m_control = nullptr;
    TRect m_area; // the spot the hint is for, in window coordinates
    std::string m_text;
    TPoint m_pointer;
    int m_timer = 0;
    bool m_shown = false;
};

} // namespace vorn
VORN_EXPORTS_END
