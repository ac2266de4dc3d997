#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/core/Control.h>
#include <vorn/toolkit/core/ControlCanvas.h>
#include <vorn/toolkit/graphics/Surface.h>

#include <vector>

// KeyPress is the component layer's name for a character's handler, and Xlib's macro for an event
// type: set aside while this header declares it, so that it can follow <X11/Xlib.h>.
#pragma push_macro("KeyPress")
#undef KeyPress

VORN_EXPORTS_BEGIN
namespace vorn {

/// A control with a window: it has children, can take the keyboard focus, and paints above every
/// windowless control of its parent.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    bool IsWindowed() const override { return true; }
    /// The children, bottom to top.
    int ControlCount() const { return static_cast<int>(m_controls.size()); }
    TControl* Controls(int index) const { return m_controls.at(static_cast<size_t>(index)); }
    /// Whether the window exists on screen; for a child, whether its host's does.
    virtual bool HandleAllocated() const;
    /// The host this control is itself (a top-level window), or nullptr.
    virtual WindowHost* OwnHost() const { return nullptr; }
    /// The client area's top-left in window coordinates; a scrolled form moves its children.
    virtual TPoint ClientWindowOrigin() const;

    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order) { m_tabOrder = order; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool tabStop) { m_tabStop = tabStop; }
    virtual bool CanFocus() const;
    bool Focused() const;
    void SetFocus();
    /// Adds focusable and focused to the states every control has.
    void DescribeAccessible(TAccessibleNode& node) override;

    TCanvas& Canvas() { return m_canvas; }

    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyDown;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    /// A key went down while this control had the focus; clear Key to stop it becoming a character.
    virtual void KeyDown(TKey& Key, TShiftState Shift);
    /// A key went up while this control had the focus.
    virtual void KeyUp(TKey& Key, TShiftState Shift);
    /// A character for this control: its OnKeyPress first, then its own processing unless Key was cleared.
    virtual void KeyPress(char32_t& Key);
    /// Tab, Enter, Space and the like, before they become characters; true when taken.
    virtual bool DialogKey(TKey key, TShiftState shift);
    virtual void DoEnter();
    virtual void DoExit();
    /// The window gained or lost the keyboard focus (WindowHost::WindowActive) while this control
    /// had the focus in it.
    virtual void WindowFocusChanged() { }

    /// Paints this control and its children inside `area` (window coordinates) onto `surface`.
    void PaintArea(const TSurface& surface, const TRect& area);
    /// The topmost visible and enabled control at a window point: a child, or this control itself.
    TControl* ControlAtPoint(TPoint p);

protected:
    /// Draws the control's own face; the form's erases with its colour.
    virtual void Paint();
    /// A character that nobody cleared: the control's standard processing (an edit inserts it).
    virtual void ProcessChar(char32_t) { }

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    std::vector<TControl*> m_controls;
    TControlCanvas m_canvas;
    int m_tabOrder = 0;
    bool m_tabStop = true;
};

} // namespace vorn
VORN_EXPORTS_END

#pragma pop_macro("KeyPress")
