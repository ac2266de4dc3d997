#include <vorn/toolkit/window/Form.h>

#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/window/Application.h>
#include <vorn/toolkit/window/WindowIcon.h>

#include <algorithm>
#include <cassert>
#include <utility>

namespace vorn {

namespace {

TBackend& Backend()
{
    assert(Application && "a form needs the application object: create a TApplication first");
    return Application->Backend();
}

// One sequence for every window, so a canvas aimed at one window never takes another's epoch
// for its own.
uint64_t NextEpoch()
{
    static uint64_t epoch = 0;
    return ++epoch;
}

} // namespace

TForm::TForm(TComponent* AOwner)
    : TWinControl(AOwner)
    , m_epoch(NextEpoch())
    , m_hints(std::make_unique<THintController>(*this))
{
    SetVisible(false);
    SetBounds(205, 28, 320, 240);
    SetColor(clBtnFace);
    if (Application)
        Application->RegisterForm(this);
}

TForm::~TForm()
{
    // Deleted without Free, the derived form is already gone; its OnDestroy cannot run any more.
    TComponent::BeforeDestruction();
    DestroyComponents();
    while (ControlCount() > 0)
        Controls(ControlCount() - 1)->SetParent(nullptr);
    for (const TOwnedTimer& t : std::exchange(m_timers, {}))
        if (t.Running)
            Application->KillTimer(t.Running);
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
    // The flag keeps a second call from raising OnDestroy again. Hide comes first, so the handler
    // finds the form already hidden.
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
    return m_window ? LogicalLength(m_surface.Width) : Width();
}

int TForm::ClientHeight() const
{
    return m_window ? LogicalLength(m_surface.Height) : Height();
}

int TForm::DeviceLength(int logical) const
{
    return static_cast<int>(std::clamp<int64_t>(m_scale.Edge(logical), 0, kMaxCoordinate));
}

int TForm::LogicalLength(int device) const
{
    return device <= 0 ? 0 : static_cast<int>(m_scale.Logical(device - 1) + 1);
}

void TForm::FetchSurface()
{
    m_surface = Backend().Surface(m_window);
    m_surface.Scale = m_scale.Value();
    m_surfaceMoved = false;
}

void TForm::RefreshSurface()
{
    if (m_surfaceMoved && m_window)
        FetchSurface();
}

TSize TForm::ControlExtent() const
{
    // Hidden controls do not count. A visible one at Left 300 with Width 100 reaches 400.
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

void TForm::OpenWindow()
{
    TBackend& backend = Backend();
    m_scale = TDeviceScale(std::max(1.0, backend.WindowScale(0)));
    // The screen is in device pixels, and so is the window's place on it.
    if (m_position == TPosition::poScreenCenter) {
        // On the primary monitor: the desktop of several spans them all, and its middle is a seam.
        const TRect screen = backend.PrimaryScreen();
        SetBounds(screen.Left + std::max(0, (screen.Width() - DeviceLength(Width())) / 2),
            screen.Top + std::max(0, (screen.Height() - DeviceLength(Height())) / 2), Width(), Height());
    }
    TWindowParams params;
    params.Title = Caption();
    params.Left = Left();
    params.Top = Top();
    params.Width = DeviceLength(Width());
    params.Height = DeviceLength(Height());
    const TIcon icon = ScaledIcon();
    params.IconPixels = icon.Pixels.empty() ? nullptr : icon.Pixels.data();
    params.IconSize = icon.Side;
    params.AppName = Application->AppName();
    params.AppClass = Application->AppClass();
    params.DesktopId = Application->DesktopId();
    if (m_popupOf && m_popupOf->WindowId()) {
        params.Role = TWindowRole::Tooltip;
        params.Parent = m_popupOf->WindowId();
    }
    m_window = backend.OpenWindow(params);
    // A window system that knows the window's screen only now may give it another scale.
    m_scale = TDeviceScale(std::max(1.0, backend.WindowScale(m_window)));
    FetchSurface();
    const TSize wanted { DeviceLength(Width()), DeviceLength(Height()) };
    if (wanted != TSize { m_surface.Width, m_surface.Height }) {
        ResizeClient(wanted.Width, wanted.Height);
    }
}

TIcon TForm::ScaledIcon() const
{
    const bool own = !m_icon.empty();
    return IconForScale(
        own ? m_icon : Application->Icon(), own ? m_iconSize : Application->IconSize(), m_scale.Value());
}

void TForm::Show()
{
    TBackend& backend = Backend();
    const bool first = !m_window;
    if (first)
        OpenWindow();
    if (Visible())
        return;
    // The form's size is its outer size, frame included: the client is made smaller before the
    // window is first mapped, so the controls never jump and no scroll bar flashes.
    if (first) {
        const TRect frame = backend.FrameExtents(m_window);
        const int frameWidth = frame.Left + frame.Right, frameHeight = frame.Top + frame.Bottom;
        if (frameWidth > 0 || frameHeight > 0) {
            ResizeClient(std::max(1, DeviceLength(Width()) - frameWidth),
                std::max(1, DeviceLength(Height()) - frameHeight));
        }
    }
    TControl::SetVisible(true);
    backend.ShowWindow(m_window, true);
    GeometryChanged();
    InvalidateWindowRect({ 0, 0, ClientWidth(), ClientHeight() });
    if (first) {
        if (!ActiveControl()) {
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
    m_hints->Dismiss();
    if (!Visible())
        return;
    TControl::SetVisible(false);
    if (m_window)
        Backend().ShowWindow(m_window, false);
    m_input.CancelCapture();
}

void TForm::Close()
{
    // The form is only hidden, not deleted. Terminate just sets a flag, so the current event is
    // still finished.
    Hide();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::CaptureMouse(bool on)
{
    if (m_window)
        Backend().CaptureMouse(m_window, on);
}

namespace {

bool IsOrIsInside(const TControl* c, const TControl* ancestor)
{
    // The climb starts at the control itself, so a control counts as inside itself.
    for (; c; c = c->Parent())
        if (c == ancestor)
            return true;
    return false;
}

// Whether the control and every control it lies in are shown and enabled.
bool CanAct(const TControl* c)
{
    for (; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

int NextTimerId()
{
    static int id = 0;
    return ++id;
}

} // namespace

void TForm::ControlMoving(TControl* control)
{
    // Each place it leaves is marked, not only the one on screen: what another control shows
    // through the places in between must be painted again as well.
    const TRect was = control->WindowRect();
    for (const TMove& m : m_moved)
        if (m.Control == control && m.Was == was)
            return;
    m_moved.push_back({ control, was });
}

void TForm::AddMoves()
{
    // The list is emptied before the loop, so a move recorded meanwhile starts a new list instead
    // of changing the one being walked.
    for (const TMove& m : std::exchange(m_moved, {})) {
        InvalidateWindowRect(m.Was);
        m.Control->Invalidate();
    }
}

void TForm::ShowCursor(TCursor cursor)
{
    if (m_window)
        Backend().SetCursor(m_window, cursor);
}

void TForm::ControlRemoved(TControl* control)
{
    // Where it was shown is repainted; where it went it is no longer shown.
    std::erase_if(m_moved, [this, control](const TMove& m) {
        if (!IsOrIsInside(m.Control, control))
            return false;
        InvalidateWindowRect(m.Was);
        return true;
    });
    m_input.ControlRemoved(control);
    m_hints->ControlRemoved(control);
    PauseTimers(control);
}

void TForm::ControlLeaving(TControl* control)
{
    // Its timers, and those of the controls inside it, stop with it for good.
    std::erase_if(m_timers, [control](const TOwnedTimer& t) {
        if (!IsOrIsInside(t.Owner, control))
            return false;
        if (t.Running && Application)
            Application->KillTimer(t.Running);
        return true;
    });
}

void TForm::PauseTimers(const TControl* control)
{
    for (TOwnedTimer& t : m_timers)
        if (t.Running && IsOrIsInside(t.Owner, control)) {
            Application->KillTimer(std::exchange(t.Running, 0));
            m_timersPaused = true;
        }
}

void TForm::ResumeTimers()
{
    if (!std::exchange(m_timersPaused, false) || !Application)
        return;
    for (TOwnedTimer& t : m_timers) {
        if (t.Running)
            continue;
        if (!CanAct(t.Owner)) {
            m_timersPaused = true;
            continue;
        }
        const int id = t.Id;
        t.Running = Application->SetTimer(t.IntervalMs, [this, id] { Tick(id); });
    }
}

int TForm::SetTimer(TControl* owner, int intervalMs, std::function<void()> tick)
{
    if (!Application)
        return 0;
    const int id = NextTimerId();
    m_timers.push_back({ id, owner, intervalMs, std::move(tick) });
    if (CanAct(owner))
        m_timers.back().Running = Application->SetTimer(intervalMs, [this, id] { Tick(id); });
    else
        m_timersPaused = true;
    return id;
}

void TForm::Tick(int id)
{
    const auto it
        = std::find_if(m_timers.begin(), m_timers.end(), [id](const TOwnedTimer& t) { return t.Id == id; });
    if (it == m_timers.end())
        return;
    if (!CanAct(it->Owner)) {
        PauseTimers(it->Owner); // hidden or disabled without this window being told
        return;
    }
    const std::function<void()> tick = it->Tick; // a copy: the tick may kill its own timer
    tick();
}

void TForm::KillTimer(int id)
{
    std::erase_if(m_timers, [id](const TOwnedTimer& t) {
        if (t.Id != id)
            return false;
        if (t.Running && Application)
            Application->KillTimer(t.Running);
        return true;
    });
}

std::string TForm::ClipboardText()
{
    return Application ? Backend().ClipboardText() : std::string {};
}

void TForm::SetClipboardText(const std::string& text)
{
    if (Application)
        Backend().SetClipboardText(text);
}

std::string TForm::PrimaryText()
{
    return Application ? Backend().PrimaryText() : std::string {};
}

void TForm::SetPrimaryText(const std::string& text)
{
    if (Application)
        Backend().SetPrimaryText(text);
}

void TForm::HandleEvent(const TBackendEvent& event)
{
    // A device pixel goes to the logical pixel drawn over it: the inverse of the canvas's rule.
    const auto x = static_cast<int>(m_scale.Logical(event.X)), y = static_cast<int>(m_scale.Logical(event.Y));
    switch (event.Kind) {
    case TEventKind::MouseDown:
    case TEventKind::MouseLeave:
    case TEventKind::KeyDown:
    case TEventKind::Wheel:
    case TEventKind::FocusLost:
        m_hints->Dismiss(); // before the event: its handler may take the form away
        break;
    default:
        break;
    }
    switch (event.Kind) {
    case TEventKind::MouseDown:
        m_input.MouseDown(event.Button, event.Shift, x, y, event.Clicks);
        break;
    case TEventKind::MouseUp:
        m_input.MouseUp(event.Button, event.Shift, x, y);
        break;
    case TEventKind::MouseMove:
        m_input.MouseMove(event.Shift, x, y);
        break;
    case TEventKind::MouseLeave:
        m_input.MouseLeave();
        break;
    case TEventKind::KeyDown:
        m_input.KeyDown(event.Key, event.Shift);
        break;
    case TEventKind::KeyUp:
        m_input.KeyUp(event.Key, event.Shift);
        break;
    case TEventKind::Wheel:
        m_scroller.Wheel({ event.X, event.Y }, event.Shift);
        break;
    case TEventKind::Text:
        m_input.Text(event.Text);
        break;
    case TEventKind::Close:
        Close();
        break;
    case TEventKind::Resize: {
        FetchSurface();
        const TRect frame = Backend().FrameExtents(m_window);
        TControl::SetBounds(Left(), Top(), LogicalLength(m_surface.Width + frame.Left + frame.Right),
            LogicalLength(m_surface.Height + frame.Top + frame.Bottom));
        Resized();
        GeometryChanged();
        InvalidateWindowRect({ 0, 0, ClientWidth(), ClientHeight() });
        break;
    }
    case TEventKind::Exposed: {
        // A repaint of the whole window already waiting presents it all: sending the old
        // picture first would send the window twice.
        const TRect whole { 0, 0, ClientWidth(), ClientHeight() };
        const auto& pending = m_updateRegion.Rects();
        if (std::find(pending.begin(), pending.end(), whole) == pending.end())
            AddPresent(whole);
        break;
    }
    case TEventKind::FrameChanged:
        FitClientToFrame();
        break;
    case TEventKind::Moved: {
        // Only the number follows: the window is where the window manager put it already.
        const TRect frame = Backend().FrameExtents(m_window);
        TControl::SetBounds(
            LogicalLength(event.X - frame.Left), LogicalLength(event.Y - frame.Top), Width(), Height());
        break;
    }
    case TEventKind::ScaleChanged:
        ChangeScale();
        break;
    case TEventKind::FocusGained:
    case TEventKind::FocusLost:
        SetWindowActive(event.Kind == TEventKind::FocusGained);
        break;
    default:
        break;
    }
}

void TForm::SetWindowActive(bool active)
{
    // Repeated reports of the same state are ignored. The state starts as active, so a first
    // FocusIn tells nobody.
    if (std::exchange(m_windowActive, active) != active && ActiveControl())
        ActiveControl()->WindowFocusChanged();
}

// A window manager may announce its frame only after the window is shown, or change it later:
// the client follows, so the outer size stays the form's size.
void TForm::FitClientToFrame()
{
    if (!m_window)
        return;
    TBackend& backend = Backend();
    const TRect frame = backend.FrameExtents(m_window);
    const TSize wanted { std::max(1, DeviceLength(Width()) - frame.Left - frame.Right),
        std::max(1, DeviceLength(Height()) - frame.Top - frame.Bottom) };
    if (wanted != backend.ClientSize(m_window))
        ResizeClient(wanted.Width, wanted.Height);
}

void TForm::ResizeClient(int width, int height)
{
    if (!m_window)
        return;
    Backend().SetClientSize(m_window, width, height);
    FetchSurface();
}

void TForm::ChangeScale()
{
    if (!m_window)
        return;
    const TDeviceScale scale(std::max(1.0, Backend().WindowScale(m_window)));
    if (scale == m_scale)
        return;
    // The logical client size stays: the window asks for its device pixels at the new scale, and
    // until they come the picture is drawn at the new scale on what the window has.
    const TSize client { ClientWidth(), ClientHeight() };
    const int iconSide = ScaledIcon().Side;
    m_scale = scale;
    if (const TIcon icon = ScaledIcon(); icon.Side != iconSide && !icon.Pixels.empty())
        Backend().SetIcon(m_window, icon.Pixels.data(), icon.Side);
    m_surface.Scale = scale.Value();
    ResizeClient(std::max(1, DeviceLength(client.Width)), std::max(1, DeviceLength(client.Height)));
    Resized();
    GeometryChanged();
    InvalidateWindowRect({ 0, 0, ClientWidth(), ClientHeight() });
    if (OnScaleChange)
        OnScaleChange(this);
}

void TForm::Resized()
{
    // Setting the current position again makes the scroller check it against the new size.
    SetScrollPos(ScrollPos());
}

void TForm::InvalidateWindowRect(const TRect& r)
{
    // Without a window nothing is marked; the first Show marks the whole client anyway.
    if (!m_window || Destroying())
        return;
    m_updateRegion.Add(r.Intersect({ 0, 0, ClientWidth(), ClientHeight() }));
}

void TForm::GeometryChanged()
{
    m_epoch = NextEpoch();
}

void TForm::PaintUpdateRegion()
{
    ResumeTimers();
    if (!m_window || !Visible()) {
        m_moved.clear();
        m_updateRegion.Clear();
        return;
    }
    AddMoves();
    m_scroller.Refresh(); // when the bars come or go, the whole window is marked
    const std::vector<TRect> region = m_updateRegion.Take();
    if (!region.empty())
        RefreshSurface();
    const ScrollBars::TLayout& bars = m_scroller.Layout();
    const bool anyBar = bars.Horizontal || bars.Vertical;
    for (const TRect& r : region) {
        PaintArea(m_surface, r.Intersect(bars.View));
        if (anyBar) {
            Canvas().Bind(m_surface, {}, r);
            m_scroller.Paint(Canvas());
            Canvas().Unbind();
        }
        AddPresent(r);
    }
    m_painted = true;
    Present();
}

TRect TForm::BeginImmediate(const TRect& rect)
{
    m_scroller.Refresh();
    RefreshSurface();
    const TRect shown = rect.Intersect(ViewRect()).Intersect({ 0, 0, ClientWidth(), ClientHeight() });
    if (shown.IsEmpty() || !m_surface.Pixels)
        return {};
    AddPresent(shown);
    return shown;
}

void TForm::FlushImmediateDrawing()
{
    // The next event's drawing at once asks for its place again, and is presented again.
    GeometryChanged();
    Present();
}

// The present region is in device pixels, as the backend takes it.
void TForm::AddPresent(const TRect& r)
{
    m_presentRegion.Add(m_scale.Device(r).Intersect({ 0, 0, m_surface.Width, m_surface.Height }));
}

void TForm::Present()
{
    // An expose or a drawing at once before the first paint would show an unfinished picture.
    if (m_presentRegion.Empty() || !m_painted)
        return;
    if (m_window && Visible()) {
        Backend().Present(m_window, m_presentRegion.Rects());
        if (Backend().SurfaceMovesOnPresent()) {
            // Drawing at once asks for its place, and so for the framebuffer, again.
            m_surfaceMoved = true;
            GeometryChanged();
        }
    }
    m_presentRegion.Clear();
}

void TForm::DescribeAccessible(TAccessibleNode& node)
{
    TControl::DescribeAccessible(node);
    node.Role = TAccessibleRole::Window;
    node.Name = Caption();
    // The active flag starts as true, so visibility is checked too; otherwise a form never shown
    // would report itself active.
    node.Set(TAccessibleState::Active, Visible() && WindowActive());
}

} // namespace vorn
