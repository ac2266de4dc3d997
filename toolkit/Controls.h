#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Graphics.h"
#include "toolkit/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TForm;
class TWinControl;
class TControl;

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent
    = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TKeyEvent = std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)>;

/// Binds an event to a method of an object, as a form's handlers are bound.
template <class C, class... Args> auto Bind(C* object, void (C::*method)(Args...))
{
    return [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
}

/// Ownership: a component destroys what it owns, unless that was destroyed first; destroying a
/// component removes it from its owner's list, so nothing is freed twice.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return m_owner; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    intptr_t Tag() const { return m_tag; }
    void SetTag(intptr_t tag) { m_tag = tag; }
    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    TComponent* Components(int index) const { return m_components.at(static_cast<size_t>(index)); }
    /// The owned component of that name, or nullptr.
    TComponent* FindComponent(std::string_view name) const;

    /// The last moment the whole object, derived parts included, is alive; Free calls it before delete.
    virtual void BeforeDestruction() { m_destroying = true; }
    bool Destroying() const { return m_destroying; }
    /// Destroys a component the way its owner would: BeforeDestruction, then delete.
    static void Free(TComponent* component);

protected:
    /// Frees every owned component, the last created first.
    void DestroyComponents();

private:
    TComponent* m_owner = nullptr;
    std::vector<TComponent*> m_components;
    std::string m_name;
    intptr_t m_tag = 0;
    bool m_destroying = false;
};

enum TControlStyleFlag : uint32_t {
    csOpaque = 1 << 0, ///< paints every pixel of its rectangle, so nothing is erased below it
    csCaptureMouse = 1 << 1, ///< a left press captures the mouse
    csDoubleClicks = 1 << 2, ///< the second press of a double click is reported as one
    csClickEvents = 1 << 3,
};

enum class TCursor : int16_t { crDefault = 0, crArrow = -2, crIBeam = -4, crHandPoint = -21 };
enum class THelpType : uint8_t { htKeyword, htContext };

/// A rectangle of a parent window that draws and takes mouse input.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return m_parent; }
    /// Puts the control on top of the parent's other controls of its kind; nullptr takes it off.
    virtual void SetParent(TWinControl* parent);
    /// The form this control is on, or nullptr.
    TForm* Form() const;

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetLeft(int left) { SetBounds(left, m_top, m_width, m_height); }
    void SetTop(int top) { SetBounds(m_left, top, m_width, m_height); }
    void SetWidth(int width) { SetBounds(m_left, m_top, width, m_height); }
    void SetHeight(int height) { SetBounds(m_left, m_top, m_width, height); }
    /// Nothing happens for unchanged bounds; otherwise the old and the new rectangle are repainted.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect::FromSize(m_left, m_top, m_width, m_height); }
    TRect ClientRect() const { return { 0, 0, m_width, m_height }; }

    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    /// Visible itself and on a chain of visible parents up to a shown form.
    bool Showing() const;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    /// Marks the control's rectangle for the next paint cycle; nothing while hidden.
    void Invalidate();

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption);
    TFont& Font() { return m_font; }
    const TFont& Font() const { return m_font; }
    void SetFont(const TFont& font);
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool parentFont) { m_parentFont = parentFont; }
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    uint32_t ControlStyle() const { return m_controlStyle; }
    void SetControlStyle(uint32_t style) { m_controlStyle = style; }
    virtual bool IsWindowed() const { return false; }

    /// The control's top-left in its window's client coordinates (the framebuffer's).
    TPoint WindowOrigin() const;
    TRect WindowRect() const;
    TPoint WindowToClient(TPoint p) const;

    TCursor Cursor = TCursor::crDefault;
    std::string Hint;
    THelpType HelpType = THelpType::htContext;
    std::string HelpKeyword;
    int HelpContext = 0;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Mouse input, in the control's own coordinates (signed 16-bit, as the window system reports them).
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();
    /// The capture this control held ended without a release (hidden, disabled or window lost).
    virtual void CaptureLost() { }

protected:
    virtual void FontChanged() { Invalidate(); }
    virtual void CaptionChanged() { Invalidate(); }
    /// Bounds, visibility or parent changed: a canvas bound for drawing at once no longer fits.
    virtual void DropCanvasTarget() { }
    /// Marks a rectangle of this control (own coordinates) for the next paint cycle.
    void InvalidateRect(const TRect& r);

private:
    friend class TWinControl;
    friend class TForm;
    TWinControl* m_parent = nullptr;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_parentFont = true;
    std::string m_caption;
    TFont m_font;
    TColor m_color = clBtnFace;
    uint32_t m_controlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
};

/// A control's canvas: when used outside a paint cycle it draws at once onto the parent's window.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl& control)
        : m_control(control)
    { }

protected:
    void RequireTarget() override;

private:
    TControl& m_control;
};

/// A control without a window of its own: it draws through its canvas onto its parent's surface.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas& Canvas() { return m_canvas; }

protected:
    friend class TWinControl;
    /// Draws the whole control. The paint cycle calls it with the area already erased.
    virtual void Paint() { }
    void DropCanvasTarget() override;

private:
    TControlCanvas m_canvas;
};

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
    /// Whether the window exists on screen; for a child, whether its form's does.
    virtual bool HandleAllocated() const;
    /// The client area's top-left in window coordinates; a scrolled form moves its children.
    virtual TPoint ClientWindowOrigin() const;

    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order) { m_tabOrder = order; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool tabStop) { m_tabStop = tabStop; }
    virtual bool CanFocus() const;
    bool Focused() const;
    void SetFocus();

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
