#pragma once

#include <vorn/toolkit/base/Cursor.h>
#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/base/Input.h>

#include <optional>
#include <string_view>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

class TControl;
class TForm;
class TWinControl;

/// Where a form's input goes: mouse events to the control under the pointer or to the one that
/// holds the left-button capture, keys first to the dialog keys (Tab order), then to the key
/// preview and the focused control.
class TInputRouter {
public:
    explicit TInputRouter(TForm& form)
        : m_form(form)
    { }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y, int clicks);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    /// The pointer left the window: the next move into it shows its control's shape again.
    void MouseLeave() { m_cursor.reset(); }
    void KeyDown(TKey key, TShiftState shift);
    void KeyUp(TKey key, TShiftState shift);
    void Text(std::u32string_view text);
    /// Gives a character to the window's key preview, then to the focused control.
    void DispatchChar(char32_t ch);

    TWinControl* ActiveControl() const { return m_active; }
    /// Moves the focus; DoExit of the old control and DoEnter of the new run in that order. Unless
    /// a click moved it, the view scrolls to show the new focused control.
    void SetActiveControl(TWinControl* control);
    /// Moves the focus to the next (or previous) focusable control in tab order.
    void SelectNext(bool forward);
    /// The focusable controls in tab order.
    std::vector<TWinControl*> TabList() const;
    /// Tab and Shift+Tab move the focus; other keys go to the focused control's DialogKey.
    bool DialogKey(TKey key, TShiftState shift);

    /// The control that holds the left-button capture; the form itself while a thumb is dragged.
    TControl* Capture() const { return m_capture; }
    /// Ends a capture without a release (the window was hidden or lost the input).
    void CancelCapture();
    /// A control is going away: drop the capture and the focus it may hold.
    void ControlRemoved(TControl* control);

private:
    void SetCapture(TControl* control);
    /// The control a point of the client area reaches: none but the form itself on the bars.
    TControl* TargetAt(int x, int y);

    TForm& m_form;
    TControl* m_capture = nullptr;
    TWinControl* m_active = nullptr;
    std::optional<TCursor> m_cursor; // the shape last shown, none when another may have changed it
    bool m_focusByClick = false; // a press focuses what it lands on: the view stays where it is
};

} // namespace vorn
VORN_EXPORTS_END
