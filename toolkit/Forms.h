#pragma once

#include "toolkit/Controls.h"
#include "toolkit/ScrollBars.h"
#include "toolkit/backend/Backend.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TPosition : uint8_t { poDesigned, poScreenCenter };

/// A top-level window: it owns a backend window and its framebuffer, keeps the update region,
/// routes mouse and keys to its controls and holds the keyboard focus.
class TForm : public TWinControl {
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
    TPoint ScrollPos() const { return m_scroll; }
    void SetScrollPos(TPoint pos);
    /// How far the visible controls reach (right and bottom edges) in client coordinates.
    TSize ControlExtent() const;
    /// The scroll bars as last laid out, and the part of the client area that shows controls.
    const ScrollBars::TLayout& ScrollBarLayout() const { return m_bars; }
    TRect ViewRect() const { return m_bars.View; }

    /// Creates the window at its first showing (centred if so placed) and shows it.
    void Show();
    void Hide();
    /// Hides the window; closing the main form ends the application's message loop.
    void Close();

    TWinControl* ActiveControl() const { return m_activeControl; }
    /// Moves the focus; DoExit of the old control and DoEnter of the new run in that order.
    void SetActiveControl(TWinControl* control);
    /// Moves the focus to the next (or previous) focusable control in tab order.
    void SelectNext(bool forward);
    /// The focusable controls in tab order.
    std::vector<TWinControl*> TabList() const;

    bool HandleAllocated() const override { return m_window != 0; }
    TPoint ClientWindowOrigin() const override { return { -m_scroll.X, -m_scroll.Y }; }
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
    void MouseDownAt(TMouseButton button, TShiftState shift, int x, int y, int clicks);
    void MouseMoveAt(TShiftState shift, int x, int y);
    void MouseUpAt(TMouseButton button, TShiftState shift, int x, int y);
    void KeyDownAt(TKey key, TShiftState shift);
    void KeyUpAt(TKey key, TShiftState shift);
    void TextInput(std::u32string_view text);
    /// Gives a character to the window's key preview, then to the focused control.
    void DispatchChar(char32_t ch);

    /// Adds a rectangle (window coordinates) to the update region.
    void InvalidateWindowRect(const TRect& r);
    bool HasUpdateRegion() const { return !m_updateRegion.empty(); }
    const std::vector<TRect>& UpdateRegion() const { return m_updateRegion; }
    /// Erases and repaints the update region, then presents what changed.
    void PaintUpdateRegion();
    /// Ends drawing done at once during an event and presents it.
    void FlushImmediateDrawing();
    /// A control's canvas now draws onto this window at once, inside `rect`.
    void BindImmediate(TCanvas& canvas, TPoint origin, const TRect& rect);
    void ForgetCanvas(TCanvas& canvas);
    /// A control is going away: drop the capture and the focus it may hold.
    void ControlRemoved(TControl* control);
    /// The surface controls draw on; empty before the window exists.
    const TSurface& Surface() const { return m_surface; }

protected:
    /// Tab and Shift+Tab move the focus; other keys go to the focused control's DialogKey.
    bool DialogKey(TKey key, TShiftState shift) override;
    /// The client size changed (user resize): the scroll position is kept inside the extent.
    virtual void Resized();

private:
    void CreateWindow();
    void AddPresent(const TRect& r);
    /// Lays the scroll bars out for the current extent and size; a change repaints the window.
    void RefreshScrollBars();
    /// A left press on a scroll bar: scrolls, or starts dragging the thumb. False off the bars.
    bool ScrollBarPress(TPoint p);
    /// The control a point of the client area reaches: none but the form itself on the bars.
    TControl* TargetAt(TPoint p);
    void DropCanvasTargets();
    void Present();
    static void AddRect(std::vector<TRect>& region, TRect r);

    int m_window = 0;
    TSurface m_surface;
    TPosition m_position = TPosition::poDesigned;
    bool m_keyPreview = false;
    bool m_autoScroll = true;
    bool m_created = false;
    bool m_destroyHandled = false;
    bool m_dropNextText = false;
    TPoint m_scroll;
    std::vector<uint32_t> m_icon;
    int m_iconSize = 0;
    std::vector<TRect> m_updateRegion;
    std::vector<TRect> m_presentRegion;
    std::vector<TCanvas*> m_immediateCanvases;
    TControl* m_leftCapture = nullptr;
    ScrollBars::TLayout m_bars;
    int m_thumbDrag = 0; // 1 horizontal, 2 vertical
    int m_thumbGrab = 0; // where along the thumb it was taken
    bool m_barsKnown = false;
    TWinControl* m_activeControl = nullptr;
};
