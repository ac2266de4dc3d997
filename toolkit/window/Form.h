#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/core/WinControl.h>
#include <vorn/toolkit/core/WindowHost.h>
#include <vorn/toolkit/window/HintController.h>
#include <vorn/toolkit/window/InputRouter.h>
#include <vorn/toolkit/window/Scroller.h>
#include <vorn/toolkit/window/UpdateRegion.h>
#include <vorn/toolkit/window/WindowIcon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Where a form's window first appears: at its Left and Top, or centred on the screen.
enum class TPosition : uint8_t { poDesigned, poScreenCenter };

/// A top-level window. A host derives its own form from it, builds its controls in the constructor
/// (each owned by the form, with the form as parent) and creates it with TApplication::CreateForm.
/// The window itself is made on the first Show, at the form's Left and Top in screen pixels and its
/// Width and Height in logical pixels (the outer size, frame included; the caption is the title).
/// Every size and coordinate of the form and its controls is logical: the window system's scale
/// (Scale) only says how many device pixels each one spans, and a change of it repaints the
/// window at the new scale with the same logical size. The form keeps the update
/// region and paints it when the event queue is empty, routes mouse and keys to its controls
/// (TInputRouter), scrolls them when they do not fit (TScroller) and is the host its controls ask
/// for what only a window has (WindowHost).
class TForm : public TWinControl, public WindowHost {
public:
    /// A hidden form with no window yet, owned by `AOwner` (normally the application).
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    /// Where the window first appears; read at the first Show.
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }
    /// Whether typed characters go to OnKeyPress of the form before the focused control; off by default.
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool keyPreview) { m_keyPreview = keyPreview; }
    /// Whether scroll bars appear when the controls reach past the client area; on by default.
    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool autoScroll) { m_autoScroll = autoScroll; }
    /// Makes the form a Tooltip popup of `parent` (TWindowRole::Tooltip, which must outlive it): its
    /// Left and Top are then of the parent's client area. Read at the first Show.
    void SetPopupOf(TForm* parent) { m_popupOf = parent; }
    TForm* PopupOf() const { return m_popupOf; }
    /// The form's hints (toolkit/window/HintController.h).
    THintController& Hints() { return *m_hints; }
    /// The window's icon: size x size pixels 0xAARRGGBB, row after row; read at the first Show and
    /// at each change of scale, which takes the size that suits the new scale.
    void SetIcon(std::vector<uint32_t> pixels, int size);

    /// The client area's width in logical pixels: the framebuffer's once the window exists, else Width().
    int ClientWidth() const;
    /// The client area's height in logical pixels: the framebuffer's once the window exists, else Height().
    int ClientHeight() const;
    /// Device pixels per logical pixel of the window: 1 at 96 DPI, 2 on a screen of twice the
    /// density, the window system's (or VORN_SCALE's) from the first Show on, 1 before. A host that
    /// draws in a paint box needs nothing of it (its canvas draws at this scale); it matters to one
    /// that makes pictures of its own for the screen, which OnScaleChange tells when to remake.
    double Scale() const { return m_scale.Value(); }
    /// The rule between the window's logical and device pixels.
    const TDeviceScale& DeviceScale() const { return m_scale; }
    /// The scroll offset of the client area when the controls reach past it.
    TPoint ScrollPos() const { return m_scroller.Pos(); }
    /// Scrolls, kept inside the controls' extent; a change repaints the window.
    void SetScrollPos(TPoint pos) { m_scroller.SetPos(pos); }
    /// How far the visible controls reach (right and bottom edges) in client coordinates.
    TSize ControlExtent() const;
    /// The scroll bars as last laid out.
    const ScrollBars::TLayout& ScrollBarLayout() const { return m_scroller.Layout(); }
    /// The part of the client area that shows controls (all of it without scroll bars).
    TRect ViewRect() const { return m_scroller.Layout().View; }
    /// The scroll state itself, for the input router and tests.
    TScroller& Scroller() { return m_scroller; }

    /// Creates the window at its first showing (centred if so placed), shows it, focuses the first
    /// control in tab order and raises OnShow; a later Show only maps the window again.
    void Show();
    /// Unmaps the window; the form and its controls stay.
    void Hide();
    /// Hides the window; closing the main form ends the application's message loop.
    void Close();

    /// The control that has the keyboard focus, or nullptr.
    TWinControl* ActiveControl() const { return m_input.ActiveControl(); }
    /// Moves the focus; DoExit of the old control and DoEnter of the new run in that order.
    void SetActiveControl(TWinControl* control) { m_input.SetActiveControl(control); }
    /// Moves the focus to the next (or previous) focusable control in tab order.
    void SelectNext(bool forward) { m_input.SelectNext(forward); }
    /// The focusable controls in tab order.
    std::vector<TWinControl*> TabList() const { return m_input.TabList(); }

    /// Whether the window exists (from the first Show on).
    bool HandleAllocated() const override { return m_window != 0; }
    /// A window named by its caption.
    void DescribeAccessible(TAccessibleNode& node) override;
    /// Where the client area's (0, 0) lies in the framebuffer: minus the scroll offset.
    TPoint ClientWindowOrigin() const override { return { -ScrollPos().X, -ScrollPos().Y }; }
    /// The form is its controls' window host.
    WindowHost* OwnHost() const override { return const_cast<TForm*>(this); }
    /// The backend's id of the window, 0 before the first Show.
    int WindowId() const { return m_window; }

    /// Raised once, when the application has built the whole form.
    TNotifyEvent OnCreate;
    /// Raised once, before destruction, while the form and its controls are all alive.
    TNotifyEvent OnDestroy;
    /// Raised at the first Show, once the window is up.
    TNotifyEvent OnShow;
    /// Raised when the window's scale changed while it is shown (moved to another screen, the
    /// desktop's setting changed), after the form was marked for repainting at the new scale.
    TNotifyEvent OnScaleChange;

    /// Runs OnCreate; the application calls it once the whole form is built.
    void AfterConstruction();
    /// Hides the window and runs OnDestroy while the form and its controls are all alive.
    void BeforeDestruction() override;

    // The component layer's side: input from the backend, and the paint cycle.
    /// Handles one event of this form's window (the application dispatches them).
    void HandleEvent(const TBackendEvent& event);
    /// Gives a character to the window's key preview, then to the focused control.
    void DispatchChar(char32_t ch) { m_input.DispatchChar(ch); }

    /// Whether anything waits to be repainted, controls that moved included.
    bool HasUpdateRegion() const { return !m_updateRegion.Empty() || !m_moved.empty(); }
    /// The rectangles waiting to be repainted, in window coordinates, the old and new places of
    /// the controls that moved since the last paint cycle included.
    const std::vector<TRect>& UpdateRegion()
    {
        AddMoves();
        return m_updateRegion.Rects();
    }
    /// Erases and repaints the update region, then presents what changed.
    void PaintUpdateRegion();
    /// Ends drawing done at once during an event and presents it.
    void FlushImmediateDrawing();
    /// Starts or ends the mouse capture of the window system for this window.
    void CaptureMouse(bool on);
    /// Shows the pointer in this shape over the window.
    void ShowCursor(TCursor cursor);

    // WindowHost: what a control may ask of its window (see toolkit/core/WindowHost.h).
    void InvalidateWindowRect(const TRect& r) override;
    const TSurface& Surface() const override { return m_surface; }
    TRect BeginImmediate(const TRect& rect) override;
    uint64_t GeometryEpoch() const override { return m_epoch; }
    void GeometryChanged() override;
    void ControlMoving(TControl* control) override;
    void ControlRemoved(TControl* control) override;
    void ControlLeaving(TControl* control) override;
    TWinControl* FocusedControl() const override { return ActiveControl(); }
    bool WindowActive() const override { return m_windowActive; }
    void SetFocusedControl(TWinControl* control) override { SetActiveControl(control); }
    int SetTimer(TControl* owner, int intervalMs, std::function<void()> tick) override;
    void KillTimer(int id) override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    std::string PrimaryText() override;
    void SetPrimaryText(const std::string& text) override;

protected:
    /// Tab and Shift+Tab move the focus; other keys go to the focused control's DialogKey.
    bool DialogKey(TKey key, TShiftState shift) override { return m_input.DialogKey(key, shift); }
    /// The client size changed (user resize): the scroll position is kept inside the extent.
    virtual void Resized();
    /// Sizes the client so that the outer size stays the form's size within the frame announced now.
    void FitClientToFrame();
    /// Asks for a client size in device pixels and draws on the framebuffer the backend has for it
    /// from now on: a backend may drop the old one at once, before its Resize event arrives.
    void ResizeClient(int width, int height);

private:
    friend class TInputRouter;
    struct TOwnedTimer {
        int Id; // the control's name for it, the same across pauses
        TControl* Owner;
        int IntervalMs;
        std::function<void()> Tick;
        int Running = 0; // the application's timer, 0 while paused
    };
    struct TMove {
        TControl* Control;
        TRect Was; // its window rectangle at the last paint cycle
    };
    /// Adds the old and the new place of every control that moved to the update region.
    void AddMoves();
    void OpenWindow();
    /// The window gained or lost the keyboard focus: the focused control hears of a change.
    void SetWindowActive(bool active);
    void AddPresent(const TRect& r);
    /// Pauses the timers of `control` and of the controls inside it.
    void PauseTimers(const TControl* control);
    /// Starts again the paused timers whose owners can act now.
    void ResumeTimers();
    void Tick(int id);
    void Present();
    /// Takes the window's framebuffer anew, with the form's scale.
    void FetchSurface();
    /// Takes it anew if a Present may have moved it (SurfaceMovesOnPresent), before drawing.
    void RefreshSurface();
    /// The window system changed the scale: the same logical size at the new one, repainted.
    void ChangeScale();
    /// The form's icon, else the application's, at the size that suits the window's scale.
    TIcon ScaledIcon() const;
    /// A logical length in device pixels, and back (the logical pixels that cover `device` pixels).
    int DeviceLength(int logical) const;
    int LogicalLength(int device) const;

    int m_window = 0;
    TSurface m_surface;
    bool m_surfaceMoved = false; // presented since it was taken, on a backend that moves it then
    TDeviceScale m_scale;
    TPosition m_position = TPosition::poDesigned;
    bool m_keyPreview = false;
    bool m_autoScroll = true;
    bool m_destroyHandled = false;
    bool m_windowActive = true; // the window system tells otherwise with FocusOut
    std::vector<uint32_t> m_icon;
    int m_iconSize = 0;
    TUpdateRegion m_updateRegion;
    TUpdateRegion m_presentRegion;
    bool m_painted = false; // the window's first paint is done: before it there is nothing to show
    uint64_t m_epoch = 1;
    std::vector<TOwnedTimer> m_timers;
    bool m_timersPaused = false; // some timer in m_timers waits for its owner to act again
    std::vector<TMove> m_moved;
    TForm* m_popupOf = nullptr;
    std::unique_ptr<THintController> m_hints; // before the router, which may reach it while going
    TInputRouter m_input { *this };
    TScroller m_scroller { *this };
};

} // namespace vorn
VORN_EXPORTS_END
