#pragma once

#include "toolkit/backend/Backend.h"
#include "toolkit/core/WinControl.h"
#include "toolkit/core/WindowHost.h"
#include "toolkit/window/InputRouter.h"
#include "toolkit/window/Scroller.h"
#include "toolkit/window/UpdateRegion.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TPosition : uint8_t { poDesigned, poScreenCenter };

/// A top-level window: it owns a backend window and its framebuffer, keeps the update region,
/// routes mouse and keys to its controls (TInputRouter), scrolls them when they do not fit
/// (TScroller) and is the host its controls ask for what only a window has.
class TForm : public TWinControl, public WindowHost {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool keyPreview) { m_keyPreview = keyPreview; }
    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool autoScroll) { m_autoScroll = autoScroll; }
    /// The window's icon: size x size pixels 0xAARRGGBB, row after row.
    void SetIcon(std::vector<uint32_t> pixels, int size);

    int ClientWidth() const;
    int ClientHeight() const;
    /// The scroll offset of the client area when the controls reach past it.
    TPoint ScrollPos() const { return m_scroller.Pos(); }
    void SetScrollPos(TPoint pos) { m_scroller.SetPos(pos); }
    /// How far the visible controls reach (right and bottom edges) in client coordinates.
    TSize ControlExtent() const;
    /// The scroll bars as last laid out, and the part of the client area that shows controls.
    const ScrollBars::TLayout& ScrollBarLayout() const { return m_scroller.Layout(); }
    TRect ViewRect() const { return m_scroller.Layout().View; }
    TScroller& Scroller() { return m_scroller; }

    /// Creates the window at its first showing (centred if so placed) and shows it.
    void Show();
    void Hide();
    /// Hides the window; closing the main form ends the application's message loop.
    void Close();

    TWinControl* ActiveControl() const { return m_input.ActiveControl(); }
    /// Moves the focus; DoExit of the old control and DoEnter of the new run in that order.
    void SetActiveControl(TWinControl* control) { m_input.SetActiveControl(control); }
    /// Moves the focus to the next (or previous) focusable control in tab order.
    void SelectNext(bool forward) { m_input.SelectNext(forward); }
    /// The focusable controls in tab order.
    std::vector<TWinControl*> TabList() const { return m_input.TabList(); }

    bool HandleAllocated() const override { return m_window != 0; }
    TPoint ClientWindowOrigin() const override { return { -ScrollPos().X, -ScrollPos().Y }; }
    WindowHost* OwnHost() const override { return const_cast<TForm*>(this); }
    int WindowId() const { return m_window; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;

    /// Runs OnCreate; the application calls it once the whole form is built.
    void AfterConstruction();
    /// Hides the window and runs OnDestroy while the form and its controls are all alive.
    void BeforeDestruction() override;

    // The component layer's side: input from the backend, and the paint cycle.
    void HandleEvent(const TBackendEvent& event);
    /// Gives a character to the window's key preview, then to the focused control.
    void DispatchChar(char32_t ch) { m_input.DispatchChar(ch); }

    bool HasUpdateRegion() const { return !m_updateRegion.Empty(); }
    const std::vector<TRect>& UpdateRegion() const { return m_updateRegion.Rects(); }
    /// Erases and repaints the update region, then presents what changed.
    void PaintUpdateRegion();
    /// Ends drawing done at once during an event and presents it.
    void FlushImmediateDrawing();
    /// Starts or ends the mouse capture of the window system for this window.
    void CaptureMouse(bool on);

    // WindowHost
    void InvalidateWindowRect(const TRect& r) override;
    const TSurface& Surface() const override { return m_surface; }
    TRect BeginImmediate(const TRect& rect) override;
    uint64_t GeometryEpoch() const override { return m_epoch; }
    void GeometryChanged() override;
    void ControlRemoved(TControl* control) override;
    TWinControl* FocusedControl() const override { return ActiveControl(); }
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

private:
    friend class TInputRouter;
    struct TOwnedTimer {
        int Id;
        TControl* Owner;
    };
    void CreateWindow();
    void AddPresent(const TRect& r);
    void Present();

    int m_window = 0;
    TSurface m_surface;
    TPosition m_position = TPosition::poDesigned;
    bool m_keyPreview = false;
    bool m_autoScroll = true;
    bool m_destroyHandled = false;
    std::vector<uint32_t> m_icon;
    int m_iconSize = 0;
    TUpdateRegion m_updateRegion;
    TUpdateRegion m_presentRegion;
    uint64_t m_epoch = 1;
    std::vector<TOwnedTimer> m_timers;
    TInputRouter m_input { *this };
    TScroller m_scroller { *this };
};
