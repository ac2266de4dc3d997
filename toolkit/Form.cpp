/*
 * Runs a top-level window: it creates the backend window, sends its events to the controls,
 * scrolls the content and repaints what changed. HandleEvent is the entry for input; the mouse
 * goes to the captured control or the one under the pointer, keys to the active control.
 * Invalidated rectangles gather in m_updateRegion; PaintUpdateRegion paints them into m_surface
 * and adds them to m_presentRegion, which Present hands to the backend. Immediate drawing goes
 * straight into m_surface and only joins at the present step. After a size change the surface must
 * be fetched again and bound canvases dropped before anything draws.
 */
#include "toolkit/Forms.h"

#include "toolkit/Application.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <limits>
#include <utility>

namespace {

TBackend& Backend()
{
    assert(Application && "a form needs the application object: create a TApplication first");
    return Application->Backend();
}

// Mouse coordinates reach controls as signed 16-bit values; far-away points stay far away.
int To16(int v)
{
    // Clamped, not cut to the low bits: 40000 becomes 32767, while a plain cast would give -25536.
    return std::clamp(
        v, int { std::numeric_limits<int16_t>::min() }, int { std::numeric_limits<int16_t>::max() });
}

TShiftState ButtonFlag(TMouseButton button)
{
    switch (button) {
    case TMouseButton::mbLeft:
        return ssLeft;
    case TMouseButton::mbRight:
        return ssRight;
    case TMouseButton::mbMiddle:
        return ssMiddle;
    }
    return 0;
}

// Keys that stand for a character without producing text of their own.
char32_t ControlChar(TKey key, TShiftState shift)
{
    switch (key) {
    case TKey::Return:
        return U'\r';
    case TKey::Back:
        return 8;
    case TKey::Escape:
        return 27;
    default:
        break;
    }
    const auto code = static_cast<uint16_t>(key);
    // Ctrl with a letter gives its control code: 'C' is 0x43, and 0x43 & 0x1F is 3. With Alt held
    // too, no character is made.
    if ((shift & ssCtrl) && !(shift & ssAlt) && code >= 'A' && code <= 'Z')
        return code & 0x1F;
    return 0;
}

} // namespace

TForm::TForm(TComponent* AOwner)
    : TWinControl(AOwner)
{
    // Show returns early for a form that is already visible, so a new form has to start hidden.
    SetVisible(false);
    SetBounds(205, 28, 320, 240);
    SetColor(clBtnFace);
    if (Application)
        Application->AddForm(this);
}

TForm::~TForm()
{
    // Deleted without Free, the derived form is already gone; its OnDestroy cannot run any more.
    TComponent::BeforeDestruction();
    // Owned components go first, while this is still a TForm that their destructors can reach
    // through Form(). Controls left after that belong to other owners and are only detached, not
    // deleted.
    DestroyComponents();
    while (ControlCount() > 0)
        Controls(ControlCount() - 1)->SetParent(nullptr);
    // The window goes after the controls, because removing one that holds the capture still calls
    // the backend with m_window.
    m_immediateCanvases.clear();
    if (m_window)
        Backend().DestroyWindow(m_window);
    if (Application)
        Application->RemoveForm(this);
}

void TForm::AfterConstruction()
{
    if (OnCreate)
        OnCreate(this);
}

void TForm::BeforeDestruction()
{
    // The flag makes OnDestroy fire once even when this runs again; the form is hidden before the
    // handler is called.
    if (!m_destroyHandled) {
        m_destroyHandled = true;
        Hide();
        if (OnDestroy)
            OnDestroy(this);
    }
    TComponent::BeforeDestruction();
}

void TForm::SetIcon(std::vector<uint32_t> pixels, int size)
{
    m_icon = std::move(pixels);
    m_iconSize = size;
}

int TForm::ClientWidth() const
{
    // Width() is the outer size, frame included; with a window the surface gives the true inner
    // size.
    return m_window ? m_surface.Width : Width();
}

int TForm::ClientHeight() const
{
    return m_window ? m_surface.Height : Height();
}

// How far the visible children reach to the right and down, from which the scroll range is
// computed. Children ending at x 200 and 350 give a width of 350; one lying wholly at negative
// coordinates adds nothing.
TSize TForm::ControlExtent() const
{
    TSize extent;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible())
            continue;
        extent.Width = std::max(extent.Width, c->Left() + c->Width());
        extent.Height = std::max(extent.Height, c->Top() + c->Height());
    }
    return extent;
}

void TForm::SetScrollPos(TPoint pos)
{
    // The limits come from the layout, which may be out of date after a control moved, so it is
    // refreshed before pos is clamped. Callers may therefore pass positions out of range.
    RefreshScrollBars();
    const TPoint max = m_bars.MaxPos();
    pos.X = std::clamp(pos.X, 0, max.X);
    pos.Y = std::clamp(pos.Y, 0, max.Y);
    if (pos == m_scroll)
        return;
    m_scroll = pos;
    DropCanvasTargets();
    InvalidateWindowRect({ 0, 0, ClientWidth(), ClientHeight() });
}

// Recomputes the bars from the client size and the children's extent, and repaints as little as
// the change allows. It runs before whatever relies on m_bars, as moving a child does not update
// them by itself.
void TForm::RefreshScrollBars()
{
    const ScrollBars::TLayout bars
        = ScrollBars::Compute({ ClientWidth(), ClientHeight() }, m_autoScroll ? ControlExtent() : TSize {});
    if (m_barsKnown && bars == m_bars)
        return;
    const bool viewChanged = !m_barsKnown || bars.View != m_bars.View || bars.Horizontal != m_bars.Horizontal
        || bars.Vertical != m_bars.Vertical;
    m_bars = bars;
    m_barsKnown = true;
    const TPoint max = m_bars.MaxPos();
    // A shrunken extent or a larger window can leave the old position past the new end; it is
    // pulled back here.
    const TPoint kept { std::clamp(m_scroll.X, 0, max.X), std::clamp(m_scroll.Y, 0, max.Y) };
    if (kept != m_scroll || viewChanged) {
        // Everything moves: the whole window is painted again.
        m_scroll = kept;
        DropCanvasTargets();
        InvalidateWindowRect({ 0, 0, ClientWidth(), ClientHeight() });
        return;
    }
    // Only the extent changed: the thumbs move.
    InvalidateWindowRect(m_bars.HorizontalBar);
    InvalidateWindowRect(m_bars.VerticalBar);
}

// Handles a left press on a scroll bar and returns true when the press is used up, which includes
// the dead corner between the bars. `continue` goes on to the other bar, while `break` only leaves
// the switch and reaches SetScrollPos, which clamps the target.
bool TForm::ScrollBarPress(TPoint p)
{
    for (const bool horizontal : { true, false }) {
        const int pos = horizontal ? m_scroll.X : m_scroll.Y;
        const int view = horizontal ? m_bars.View.Width() : m_bars.View.Height();
        int target = pos;
        switch (ScrollBars::HitTest(m_bars, horizontal, pos, p)) {
        case ScrollBars::TPart::None:
            continue;
        case ScrollBars::TPart::LineBack:
            target = pos - ScrollBars::kLine;
            break;
        case ScrollBars::TPart::LineForward:
            target = pos + ScrollBars::kLine;
            break;
        case ScrollBars::TPart::PageBack:
            target = pos - view;
            break;
        case ScrollBars::TPart::PageForward:
            target = pos + view;
            break;
        case ScrollBars::TPart::Thumb: {
            const TRect thumb = ScrollBars::ThumbRect(m_bars, horizontal, pos);
            // 1 means the horizontal thumb is dragged, 2 the vertical one, 0 none.
            m_thumbDrag = horizontal ? 1 : 2;
            // Where inside the thumb it was grabbed, so it does not jump to the pointer. With the
            // thumb at 40 and a press at 47 this is 7; a move to 60 then asks for a thumb at 53.
            m_thumbGrab = horizontal ? p.X - thumb.Left : p.Y - thumb.Top;
            Backend().CaptureMouse(m_window, true);
            break;
        }
        }
        SetScrollPos(horizontal ? TPoint { target, m_scroll.Y } : TPoint { m_scroll.X, target });
        return true;
    }
    return m_bars.Corner.Contains(p.X, p.Y);
}

// The controls moved on the window: canvases bound for drawing at once point at the old place.
void TForm::DropCanvasTargets()
{
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->DropCanvasTarget();
}

TControl* TForm::TargetAt(TPoint p)
{
    // Controls may reach under the scroll bars; outside the view the form itself is the target.
    return m_bars.View.Contains(p.X, p.Y) ? ControlAtPoint(p) : this;
}

void TForm::CreateWindow()
{
    TBackend& backend = Backend();
    if (m_position == TPosition::poScreenCenter) {
        // A 320 wide form on a 1920 wide screen lands at (1920 - 320) / 2 = 800. The max keeps the
        // top-left corner on the screen when the form is larger than it.
        const TSize screen = backend.ScreenSize();
        SetBounds(std::max(0, (screen.Width - Width()) / 2), std::max(0, (screen.Height - Height()) / 2),
            Width(), Height());
    }
    TWindowParams params;
    params.Title = Caption();
    params.Left = Left();
    params.Top = Top();
    params.Width = Width();
    params.Height = Height();
    const bool own = !m_icon.empty();
    // Pixels and size must come from the same source, either both from the form or both from the
    // application.
    const std::vector<uint32_t>& icon = own ? m_icon : Application->Icon();
    params.IconPixels = icon.empty() ? nullptr : icon.data();
    params.IconSize = own ? m_iconSize : Application->IconSize();
    m_window = backend.CreateWindow(params);
    m_surface = backend.Surface(m_window);
}

void TForm::Show()
{
    TBackend& backend = Backend();
    const bool first = !m_window;
    if (first)
        CreateWindow();
    if (Visible())
        return;
    TControl::SetVisible(true);
    backend.ShowWindow(m_window, true);
    // The outer size includes the frame, once the window system tells how wide it is.
    if (first) {
        const TRect frame = backend.FrameExtents(m_window);
        const int frameWidth = frame.Left + frame.Right, frameHeight = frame.Top + frame.Bottom;
        if (frameWidth > 0 || frameHeight > 0) {
            // The window was created with the outer size as its client size. For Width 320 and a
            // frame of 4 on each side, the client area shrinks to 312 so that the whole comes to
            // 320.
            backend.SetClientSize(m_window, Width() - frameWidth, Height() - frameHeight);
            m_surface = backend.Surface(m_window);
        }
    }
    InvalidateWindowRect({ 0, 0, ClientWidth(), ClientHeight() });
    if (first) {
        // The first focus is set before OnShow, so the handler finds it in place and may change
        // it. A control made active earlier is kept.
        if (!m_activeControl) {
            const auto list = TabList();
            if (!list.empty())
                SetActiveControl(list.front());
        }
        if (OnShow)
            OnShow(this);
    }
}

void TForm::Hide()
{
    if (!Visible())
        return;
    TControl::SetVisible(false);
    if (m_window)
        Backend().ShowWindow(m_window, false);
    // The release will not reach the control any more, so it is told. The pointer is cleared
    // first, so CaptureLost already sees the form without a capture.
    if (TControl* captured = std::exchange(m_leftCapture, nullptr)) {
        Backend().CaptureMouse(m_window, false);
        captured->CaptureLost();
    }
}

void TForm::Close()
{
    // Closing only hides the form, which can be shown again; closing the main form ends the
    // application.
    Hide();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::SetActiveControl(TWinControl* control)
{
    if (control == m_activeControl)
        return;
    // Refused silently, leaving the focus where it is. Null passes and clears the focus.
    if (control && (control->Form() != this || control == this || !control->CanFocus()))
        return;
    // Switched before DoExit, so an exit handler may itself move the focus. The test before
    // DoEnter then skips a control that lost its turn that way.
    TWinControl* old = std::exchange(m_activeControl, control);
    if (old)
        old->DoExit();
    if (control && m_activeControl == control)
        control->DoEnter();
}

// The focusable controls in Tab order, depth first: a control is followed by its own children
// before its next sibling. Children are collected even when their parent takes no focus itself,
// and equal TabOrder values keep the order of the child list.
std::vector<TWinControl*> TForm::TabList() const
{
    std::vector<TWinControl*> list;
    std::function<void(const TWinControl*)> collect = [&](const TWinControl* parent) {
        std::vector<TWinControl*> level;
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (parent->Controls(i)->IsWindowed())
                level.push_back(static_cast<TWinControl*>(parent->Controls(i)));
        std::stable_sort(level.begin(), level.end(),
            [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
        for (TWinControl* w : level) {
            if (w->CanFocus() && w->TabStop())
                list.push_back(w);
            collect(w);
        }
    };
    collect(this);
    return list;
}

void TForm::SelectNext(bool forward)
{
    const auto list = TabList();
    if (list.empty())
        return;
    const auto it = std::find(list.begin(), list.end(), m_activeControl);
    const auto n = static_cast<long>(list.size());
    // With nothing in the list focused, the start lies just outside it: forward from -1 gives the
    // first entry, backward from n the last.
    long index = it == list.end() ? (forward ? -1 : n) : it - list.begin();
    // The remainder of a negative number is negative in C++, hence the added n. With three
    // controls, going back from 0 gives (-1 % 3 + 3) % 3 = 2.
    index = ((forward ? index + 1 : index - 1) % n + n) % n;
    SetActiveControl(list[static_cast<size_t>(index)]);
}

// Called when a control is destroyed, detached, hidden or disabled, while it is still linked to
// the form. DoExit is not called for a focus lost this way.
void TForm::ControlRemoved(TControl* control)
{
    if (control == m_leftCapture) {
        m_leftCapture = nullptr;
        if (m_window)
            Backend().CaptureMouse(m_window, false);
        control->CaptureLost();
    }
    // Walks up from the focused control, so removing a container also drops the focus of a control
    // inside it.
    for (TControl* c = m_activeControl; c; c = c->Parent())
        if (c == control) {
            m_activeControl = nullptr;
            break;
        }
}

void TForm::HandleEvent(const TBackendEvent& event)
{
    switch (event.Kind) {
    case TEventKind::MouseDown:
        MouseDownAt(event.Button, event.Shift, event.X, event.Y, event.Clicks);
        break;
    case TEventKind::MouseUp:
        MouseUpAt(event.Button, event.Shift, event.X, event.Y);
        break;
    case TEventKind::MouseMove:
        MouseMoveAt(event.Shift, event.X, event.Y);
        break;
    case TEventKind::KeyDown:
        KeyDownAt(event.Key, event.Shift);
        break;
    case TEventKind::KeyUp:
        KeyUpAt(event.Key, event.Shift);
        break;
    case TEventKind::Wheel: {
        // Three lines a notch; with Shift, or on a window that only scrolls sideways, along x.
        RefreshScrollBars();
        const bool sideways = (event.Shift & ssShift) || (!m_bars.Vertical && m_bars.Horizontal);
        const int dx = (sideways ? event.Y : 0) + event.X, dy = sideways ? 0 : event.Y;
        // Positive wheel steps move towards the start: event.Y of -1 adds 3 * kLine to the
        // vertical position.
        SetScrollPos({ m_scroll.X - dx * 3 * ScrollBars::kLine, m_scroll.Y - dy * 3 * ScrollBars::kLine });
        break;
    }
    case TEventKind::Text:
        TextInput(event.Text);
        break;
    case TEventKind::Close:
        Close();
        break;
    case TEventKind::Resize:
        m_surface = Backend().Surface(m_window);
        {
            // The reverse of the step in Show: the surface is the client area and the bounds are
            // the outer size, so a surface of 312 with 4 on each side gives 320.
            const TRect frame = Backend().FrameExtents(m_window);
            TControl::SetBounds(Left(), Top(), m_surface.Width + frame.Left + frame.Right,
                m_surface.Height + frame.Top + frame.Bottom);
        }
        Resized();
        DropCanvasTargets();
        InvalidateWindowRect({ 0, 0, ClientWidth(), ClientHeight() });
        break;
    case TEventKind::Expose:
        // m_surface still holds the picture, so it is only sent to the screen again; no control
        // repaints.
        AddPresent({ 0, 0, ClientWidth(), ClientHeight() });
        break;
    default:
        break;
    }
}

void TForm::Resized()
{
    // Same position on purpose: the call recomputes the bars for the new size and pulls the
    // position back if it is now out of range.
    SetScrollPos(m_scroll);
}

void TForm::MouseDownAt(TMouseButton button, TShiftState shift, int x, int y, int clicks)
{
    RefreshScrollBars();
    // Beside the view, other buttons are dropped and a left press goes to the bars first; one they
    // do not take goes on to the form.
    if (!m_bars.View.Contains(x, y) && (button != TMouseButton::mbLeft || ScrollBarPress({ x, y })))
        return;
    TControl* target = TargetAt({ x, y });
    if (button == TMouseButton::mbLeft) {
        // Settled before the focus changes, so that if the exit or enter handlers remove the
        // control, ControlRemoved can still clear the capture.
        m_leftCapture = (target->ControlStyle() & csCaptureMouse) ? target : nullptr;
        if (m_leftCapture)
            Backend().CaptureMouse(m_window, true);
        // Clicking a focusable control focuses it; windowless ones leave the focus where it was.
        if (auto* w = dynamic_cast<TWinControl*>(target); w && w != this && w->CanFocus())
            w->SetFocus();
    }
    shift |= ButtonFlag(button);
    // A quick series of presses pairs up: every second one is a double click.
    const bool twice = clicks >= 2 && clicks % 2 == 0 && (target->ControlStyle() & csDoubleClicks);
    if (twice)
        shift |= ssDouble;
    const TPoint p = target->WindowToClient({ x, y });
    if (twice)
        target->DblClick();
    target->MouseDown(button, shift, To16(p.X), To16(p.Y));
}

void TForm::MouseMoveAt(TShiftState shift, int x, int y)
{
    // While a thumb is dragged, the controls get no mouse moves.
    if (m_thumbDrag) {
        const bool horizontal = m_thumbDrag == 1;
        const int pos = ScrollBars::PosForThumb(m_bars, horizontal, (horizontal ? x : y) - m_thumbGrab);
        SetScrollPos(horizontal ? TPoint { pos, m_scroll.Y } : TPoint { m_scroll.X, pos });
        return;
    }
    TControl* target = m_leftCapture ? m_leftCapture : TargetAt({ x, y });
    const TPoint p = target->WindowToClient({ x, y });
    target->MouseMove(shift, To16(p.X), To16(p.Y));
}

void TForm::MouseUpAt(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == TMouseButton::mbLeft && m_thumbDrag) {
        // The press that began the drag never reached a control, so its release is kept from them
        // too.
        m_thumbDrag = 0;
        Backend().CaptureMouse(m_window, false);
        return;
    }
    TControl* target = TargetAt({ x, y });
    if (button == TMouseButton::mbLeft && m_leftCapture) {
        // The capture is given up before MouseUp runs, so a handler may hide or delete the control
        // without the form still pointing to it.
        target = std::exchange(m_leftCapture, nullptr); // wherever the release happens
        Backend().CaptureMouse(m_window, false);
    }
    const TPoint p = target->WindowToClient({ x, y });
    target->MouseUp(button, shift, To16(p.X), To16(p.Y));
}

bool TForm::DialogKey(TKey key, TShiftState shift)
{
    // Plain Tab and Shift+Tab are taken even when nothing can be focused; with Ctrl or Alt the key
    // goes on to the active control.
    if (key == TKey::Tab && !(shift & (ssCtrl | ssAlt))) {
        SelectNext(!(shift & ssShift));
        return true;
    }
    return m_activeControl && m_activeControl->DialogKey(key, shift);
}

void TForm::KeyDownAt(TKey key, TShiftState shift)
{
    const bool taken = DialogKey(key, shift);
    // Set anew on every key press, so the mark from one space cannot swallow the text of a later
    // key.
    m_dropNextText = taken && key == TKey::Space; // the window system still sends that space as text
    if (taken)
        return;
    if (TWinControl* focused = m_activeControl)
        focused->KeyDown(key, shift);
    if (key == TKey::Unknown)
        return;
    if (const char32_t ch = ControlChar(key, shift))
        DispatchChar(ch);
}

void TForm::KeyUpAt(TKey key, TShiftState shift)
{
    if (TWinControl* focused = m_activeControl)
        focused->KeyUp(key, shift);
}

void TForm::TextInput(std::u32string_view text)
{
    // The exchange clears the mark whatever the text starts with, so at most one space is dropped.
    if (std::exchange(m_dropNextText, false) && !text.empty() && text.front() == U' ')
        text.remove_prefix(1);
    for (const char32_t ch : text)
        DispatchChar(ch);
}

void TForm::DispatchChar(char32_t ch)
{
    if (m_keyPreview && OnKeyPress)
        OnKeyPress(this, ch); // the window first; it may change or clear ch
    if (ch == 0)
        return;
    if (TWinControl* focused = m_activeControl)
        focused->KeyPress(ch);
}

// Adds r so that no two rectangles of the region overlap. The union is a bounding box: [0, 10) and
// [5, 15) in both directions become [0, 15), corners included that neither had.
void TForm::AddRect(std::vector<TRect>& region, TRect r)
{
    if (r.IsEmpty())
        return;
    // Overlapping rectangles merge, so an area is painted once per cycle.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = region.begin(); it != region.end(); ++it) {
            if (it->Contains(r))
                return;
            if (it->Intersects(r)) {
                r = r.Union(*it);
                region.erase(it);
                merged = true;
                // The grown r may now overlap entries already passed, so the search starts over;
                // the erase has made the iterator unusable anyway.
                break;
            }
        }
    }
    region.push_back(r);
}

void TForm::InvalidateWindowRect(const TRect& r)
{
    if (!m_window)
        return;
    AddRect(m_updateRegion, r.Intersect({ 0, 0, ClientWidth(), ClientHeight() }));
}

void TForm::PaintUpdateRegion()
{
    if (!m_window || !Visible()) {
        // Nothing is lost by dropping the region: Show marks the whole window again.
        m_updateRegion.clear();
        return;
    }
    RefreshScrollBars(); // when the bars come or go, the whole window is marked
    // Taken out before painting, so whatever the paint handlers invalidate collects for the next
    // pass and does not change the list being walked.
    const std::vector<TRect> region = std::move(m_updateRegion);
    m_updateRegion.clear();
    const bool bars = m_bars.Horizontal || m_bars.Vertical;
    for (const TRect& r : region) {
        PaintArea(m_surface, r.Intersect(m_bars.View));
        if (bars) {
            // The bars are drawn after the content, in window coordinates and clipped to r, so
            // they stay put when the content scrolls.
            Canvas().Bind(m_surface, {}, r);
            ScrollBars::Paint(Canvas(), m_bars, m_scroll);
            Canvas().Unbind();
        }
        AddPresent(r);
    }
    Present();
}

// Points a canvas at the surface for drawing outside a paint pass and marks its area to be
// presented. The canvas is listed once, even when nothing of it shows, so that
// FlushImmediateDrawing unbinds it. The list holds plain pointers: a canvas must leave through
// ForgetCanvas before it dies.
void TForm::BindImmediate(TCanvas& canvas, TPoint origin, const TRect& rect)
{
    RefreshScrollBars();
    if (const TRect shown = rect.Intersect(m_bars.View); !shown.IsEmpty() && m_surface.Pixels) {
        canvas.Bind(m_surface, origin, shown);
        AddPresent(canvas.Clip());
    }
    if (std::find(m_immediateCanvases.begin(), m_immediateCanvases.end(), &canvas)
        == m_immediateCanvases.end())
        m_immediateCanvases.push_back(&canvas);
}

void TForm::ForgetCanvas(TCanvas& canvas)
{
    std::erase(m_immediateCanvases, &canvas);
}

void TForm::FlushImmediateDrawing()
{
    // Unbinding makes the next drawing bind again, which is what marks its area for presenting; a
    // canvas left bound would change pixels that never get sent.
    for (TCanvas* canvas : m_immediateCanvases)
        canvas->Unbind();
    m_immediateCanvases.clear();
    Present();
}

void TForm::AddPresent(const TRect& r)
{
    AddRect(m_presentRegion, r.Intersect({ 0, 0, m_surface.Width, m_surface.Height }));
}

void TForm::Present()
{
    if (m_presentRegion.empty())
        return;
    if (m_window && Visible())
        Backend().Present(m_window, m_presentRegion);
    // Cleared for a hidden window too; showing it repaints and presents everything.
    m_presentRegion.clear();
}
