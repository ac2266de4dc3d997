#pragma once

#include <vorn/toolkit/base/Cursor.h>
#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/core/Component.h>
#include <vorn/toolkit/graphics/DrawingTools.h>
#include <vorn/toolkit/graphics/Geometry.h>

#include <cstdint>
#include <string>

VORN_EXPORTS_BEGIN
namespace vorn {

class TWinControl;
class WindowHost;

/// A hint's text (lines split at '\n') and the spot of the control it holds for, in the control's
/// coordinates.
struct THint {
    std::string Text;
    TRect Area;
};
struct TAccessibleNode;

enum TControlStyleFlag : uint32_t {
    csCaptureMouse = 1 << 1, ///< a left press captures the mouse
    csDoubleClicks = 1 << 2, ///< the second press of a double click is reported as one
};

enum class THelpType : uint8_t { htKeyword, htContext };

/// A rectangle of a parent window that draws and takes mouse input.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return m_parent; }
    /// Puts the control on top of the parent's other controls of its kind; nullptr takes it off.
    virtual void SetParent(TWinControl* parent);
    /// The window this control is on, found through its parents, or nullptr.
    WindowHost* Host() const;

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetLeft(int left) { SetBounds(left, m_top, m_width, m_height); }
    void SetTop(int top) { SetBounds(m_left, top, m_width, m_height); }
    void SetWidth(int width) { SetBounds(m_left, m_top, width, m_height); }
    void SetHeight(int height) { SetBounds(m_left, m_top, m_width, height); }
    /// Nothing happens for unchanged bounds; otherwise the old and the new rectangle are repainted
    /// at the next paint cycle (the new one as it is by then).
    /// Each number is kept within kMaxCoordinate of zero, so that edges never overflow.
    virtual void SetBounds(int left, int top, int width, int height);
    /// Far beyond any screen, yet small enough that a few coordinates added up fit an int.
    static constexpr int kMaxCoordinate = 1 << 24;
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

    /// The control's text; a control that holds text of its own (an edit) answers with that.
    virtual const std::string& Caption() const { return m_caption; }
    virtual void SetCaption(std::string caption);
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

    /// The pointer's shape while it is over the control (or the control holds the capture).
    TCursor Cursor = TCursor::crDefault;
    // Stored for hosts and tools; the toolkit has no help system. Hint shows in a popup after the
    // hover delay only while ShowHint is on (off by default); HintAt can give each spot its own.
    std::string Hint;
    bool ShowHint = false;
    THelpType HelpType = THelpType::htContext;
    std::string HelpKeyword;
    int HelpContext = 0;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    /// The hint for a point of the control (its own coordinates) and the spot it holds for: a hint
    /// shown stays while the pointer moves inside that spot. By default Hint, for the whole control;
    /// false for none there.
    virtual bool HintAt(TPoint point, THint& hint) const;

    // Mouse input, in the control's own coordinates (signed 16-bit, as the window system reports them).
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();
    /// The capture this control held ended without a release (hidden, disabled or window lost).
    virtual void CaptureLost() { }

    /// What assistive technology is told of this control: its role, name, states, actions, and its
    /// parts as children, extents in window coordinates. The base gives a panel with the states
    /// every control has; a class reports its own role over it.
    virtual void DescribeAccessible(TAccessibleNode& node);
    /// Said instead of what the control reports, for a control whose caption does not name it.
    std::string AccessibleName;
    std::string AccessibleDescription;

protected:
    virtual void FontChanged() { Invalidate(); }
    virtual void CaptionChanged() { Invalidate(); }
    /// Marks a rectangle of this control (own coordinates) for the next paint cycle.
    void InvalidateRect(const TRect& r);

private:
    friend class TWinControl;
    /// Bounds, visibility or parent changed: tells the window, so drawing at once finds the new place.
    void GeometryChanged() const;
    TWinControl* m_parent = nullptr;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_parentFont = true;
    std::string m_caption;
    TFont m_font;
    TColor m_color = clBtnFace;
    uint32_t m_controlStyle = csCaptureMouse | csDoubleClicks;
};

} // namespace vorn
VORN_EXPORTS_END
