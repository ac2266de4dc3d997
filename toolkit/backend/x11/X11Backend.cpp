#include <vorn/toolkit/backend/x11/X11Backend.h>

#include <vorn/toolkit/backend/input/ClickCounter.h>
#include <vorn/toolkit/backend/x11/X11Connection.h>
#include <vorn/toolkit/backend/x11/X11Keyboard.h>
#include <vorn/toolkit/backend/x11/X11Monitors.h>
#include <vorn/toolkit/backend/x11/X11Resources.h>
#include <vorn/toolkit/backend/x11/X11ScreenPicker.h>
#include <vorn/toolkit/backend/x11/X11Selections.h>
#include <vorn/toolkit/backend/x11/X11Window.h>
#include <vorn/toolkit/base/Scale.h>
#include <vorn/toolkit/base/SysUtils.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vorn {

namespace {

// A window manager that has not told the frame it will draw by then is taken to draw none yet.
constexpr int kFrameAnswerMs = 200;

// A loop that never waits still looks at the watched descriptors this often.
constexpr int kPollEveryMs = 10;

// A put the server has not confirmed by then is confirmed with a round trip instead.
constexpr int kCompletionWaitMs = 100;

using TClock = std::chrono::steady_clock;

TShiftState ButtonsOf(unsigned state)
{
    TShiftState shift = 0;
    if (state & Button1Mask)
        shift |= ssLeft;
    if (state & Button2Mask)
        shift |= ssMiddle;
    if (state & Button3Mask)
        shift |= ssRight;
    return shift;
}

// X's buttons 1 to 3 as the layer's, with their flag; 0 for any other.
TShiftState ButtonFlag(unsigned button)
{
    return button == Button1 ? ssLeft : button == Button2 ? ssMiddle : button == Button3 ? ssRight : 0;
}

int ButtonIndex(TShiftState flag)
{
    return flag == ssLeft ? 0 : flag == ssMiddle ? 1 : 2;
}

}

struct TX11Backend::TImpl {
    TX11Connection X;
    TX11Keyboard Keyboard { X.Dpy() };
    TX11Selections Selections { X };
    TX11ScreenPicker Picker { X };
    TClickCounter Clicks;
    std::map<Window, std::unique_ptr<TX11Window>> Windows;
    std::deque<TBackendEvent> Queue; // translated, not yet handed out
    std::map<Window, unsigned long> Exposures; // the serial of each window's exposure in the queue
    std::map<int, std::function<void()>> Watched;
    std::map<int, std::function<void()>> WatchedWritable;
    std::map<TCursor, Cursor> Cursors; // made at their first use
    std::map<Window, TCursor> Shown; // the shape each window shows
    bool UseShm = false;
    int ShmCompletionType = -1;
    TClock::time_point LastPoll; // of every descriptor
    Time LastTime = CurrentTime; // the server time of the latest input, for selections
    std::bitset<256> KeysDown; // by key code, to tell repeats and to release them on focus loss
    // By key code, what its press gave, so that its release names the key as the press did.
    std::array<uint32_t, 256> KeySymbols {};
    std::array<std::string, 256> KeyTyped {};
    Window KeysWindow = 0;
    bool ExplicitGrab = false;
    std::optional<bool> ManagerTellsFrames; // asked once, at the first window shown
    std::optional<TRect> Primary; // the primary monitor, asked once, at the first window centred
    TShiftState ButtonsHeld = 0; // as the latest pointer event read showed them
    // As the latest pointer event handed to the layer showed them: a capture asked for while
    // handling a press is covered by the server's grab from that press, even when its release
    // has been read already (and is on its way to the layer).
    TShiftState ButtonsDelivered = 0;
    // Every window's, from Xft.dpi: X has one setting for the whole desktop.
    double Scale = 1.0;

    TImpl()
    {
        // Asked by name only: the extension's own query prints a line of Xlib's on a server
        // without it, and costs round trips of its own (its version, and the generic event
        // extension's) that would hold the first frame back. The first picture travels in the
        // requests anyway; the extension's library sets itself up when the memory is attached.
        int opcode = 0, event = 0, error = 0;
        UseShm = XQueryExtension(X.Dpy(), "MIT-SHM", &opcode, &event, &error);
        if (UseShm)
            ShmCompletionType = event + ShmCompletion;
        // Xlib read the resources when it connected, so the first scale costs no round trip; a
        // later xrdb is a PropertyNotify on the root window. VORN_SCALE fixes the scale for good.
        const char* resources = XResourceManagerString(X.Dpy());
        Scale = ScaleOfResources(resources ? resources : "");
        if (!ScaleOverride())
            XSelectInput(X.Dpy(), X.Root(), PropertyChangeMask);
    }

    TX11Window* Find(int window)
    {
        const auto it = Windows.find(static_cast<Window>(window));
        return it == Windows.end() || it->second->IsLost() ? nullptr : it->second.get();
    }
    TX11Window* FindX(Window w)
    {
        const auto it = Windows.find(w);
        return it == Windows.end() ? nullptr : it->second.get();
    }

    void Push(TBackendEvent e) { Queue.push_back(std::move(e)); }
    TBackendEvent Event(TEventKind kind, Window w)
    {
        TBackendEvent e;
        e.Kind = kind;
        e.Window = static_cast<int>(w);
        return e;
    }

    void Ungrab()
    {
        if (std::exchange(ExplicitGrab, false)) {
            XUngrabPointer(X.Dpy(), CurrentTime);
            XFlush(X.Dpy());
        }
    }

    void Handle(XEvent& e);
    /// The resources changed: every window hears of a new scale.
    void ResourcesChanged();
    void HandleButton(const XButtonEvent& b, bool down);
    void HandleKey(const XKeyEvent& k, bool down);
    void ReleaseKeys(Window w, unsigned state);
    void HandleClientMessage(const XClientMessageEvent& m, TX11Window& w);

    // Reads whatever the server has sent without waiting; true when anything came.
    bool Drain();
    // Waits up to timeoutMs for the X connection (and, when asked, the other descriptors).
    int Poll(int timeoutMs, bool everything);
    bool PumpOnce(int timeoutMs);
    void SettlePresents();
    bool AskManagerTellsFrames();
    std::string ReadSelection(Atom selection);
};

void TX11Backend::TImpl::Handle(XEvent& e)
{
    if (e.type == MappingNotify) {
        XRefreshKeyboardMapping(&e.xmapping);
        Keyboard.MappingChanged();
        return;
    }
    if (Picker.Handle(e) || Keyboard.Handle(e) || Selections.Handle(e))
        return;
    if (e.type == PropertyNotify && e.xproperty.window == X.Root()) {
        if (e.xproperty.atom == XA_RESOURCE_MANAGER)
            ResourcesChanged();
        return;
    }
    if (e.type == ShmCompletionType) {
        if (TX11Window* w = FindX(reinterpret_cast<XShmCompletionEvent&>(e).drawable))
            w->Framebuffer().CompletionSeen(e.xany.serial);
        return;
    }
    TX11Window* w = FindX(e.xany.window);
    if (!w || w->IsLost())
        return;
    const Window id = w->Id();
    switch (e.type) {
    case Expose:
        // One exposure waits in the queue per window, with the latest serial; whether a picture
        // has covered it is told when it is handed out.
        if (e.xexpose.count == 0) {
            const auto [at, added] = Exposures.try_emplace(id, e.xexpose.serial);
            if (added)
                Push(Event(TEventKind::Exposed, id));
            else
                at->second = std::max(at->second, e.xexpose.serial);
        }
        break;
    case ConfigureNotify: {
        // Only the latest size matters: a user dragging the frame sends many. A configure event
        // another client sent (the window manager after a move, or anyone at all) tells a
        // position only: its size is not the server's, and is never taken.
        // The window manager's own says where the client now lies on the screen (ICCCM).
        std::optional<TSize> size;
        std::optional<TPoint> place;
        for (XEvent next = e;;) {
            if (!next.xconfigure.send_event)
                size = TSize { next.xconfigure.width, next.xconfigure.height };
            else
                place = TPoint { next.xconfigure.x, next.xconfigure.y };
            if (!XCheckTypedWindowEvent(X.Dpy(), id, ConfigureNotify, &next))
                break;
        }
        if (place) {
            TBackendEvent m = Event(TEventKind::Moved, id);
            m.X = place->X;
            m.Y = place->Y;
            Push(m);
        }
        if (size && w->SizeChanged(size->Width, size->Height)) {
            TBackendEvent r = Event(TEventKind::Resize, id);
            r.Width = w->Size().Width;
            r.Height = w->Size().Height;
            Push(r);
        }
        break;
    }
    case MapNotify:
        w->SetMapped(true);
        break;
    case UnmapNotify:
        w->SetMapped(false);
        Ungrab();
        break;
    case DestroyNotify:
        // Destroyed by another client: the layer hears it as a close, and nothing more is sent.
        if (e.xdestroywindow.window == id) {
            w->Lost();
            Ungrab();
            Push(Event(TEventKind::Close, id));
        }
        break;
    case PropertyNotify:
        if (e.xproperty.atom == X.Atoms().NetFrameExtents && w->ReadFrameExtents())
            Push(Event(TEventKind::FrameChanged, id));
        break;
    case ClientMessage:
        HandleClientMessage(e.xclient, *w);
        break;
    case ButtonPress:
    case ButtonRelease:
        HandleButton(e.xbutton, e.type == ButtonPress);
        break;
    case MotionNotify: {
        LastTime = e.xmotion.time;
        TBackendEvent m = Event(TEventKind::MouseMove, id);
        m.Shift
            = static_cast<TShiftState>(TX11Keyboard::Modifiers(e.xmotion.state) | ButtonsOf(e.xmotion.state));
        ButtonsHeld = ButtonsOf(e.xmotion.state);
        m.X = e.xmotion.x; // outside the window, even negative, while a press holds the grab
        m.Y = e.xmotion.y;
        Push(m);
        break;
    }
    case LeaveNotify:
        if (e.xcrossing.detail != NotifyInferior && e.xcrossing.mode != NotifyGrab)
            Push(Event(TEventKind::MouseLeave, id));
        break;
    case FocusIn:
    case FocusOut:
        // A grab's focus shuffle (a global shortcut) and moves between our own windows' parts
        // change nothing for the layer.
        if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab || e.xfocus.detail == NotifyInferior)
            break;
        if (e.type == FocusOut) {
            ReleaseKeys(id, 0);
            Ungrab();
        }
        Push(Event(e.type == FocusIn ? TEventKind::FocusGained : TEventKind::FocusLost, id));
        break;
    case KeyPress:
    case KeyRelease:
        HandleKey(e.xkey, e.type == KeyPress);
        break;
    default:
        break;
    }
}

void TX11Backend::TImpl::ResourcesChanged()
{
    const double scale = ScaleOfResources(ReadResourceManager(X.Dpy(), X.Root()));
    if (scale == std::exchange(Scale, scale))
        return;
    for (const auto& [id, w] : Windows)
        if (!w->IsLost())
            Push(Event(TEventKind::ScaleChanged, id));
}

void TX11Backend::TImpl::HandleClientMessage(const XClientMessageEvent& m, TX11Window& w)
{
    const TX11Atoms& a = X.Atoms();
    if (m.message_type != a.WmProtocols || m.format != 32)
        return;
    const auto protocol = static_cast<Atom>(m.data.l[0]);
    if (protocol == a.WmDeleteWindow) {
        Push(Event(TEventKind::Close, w.Id()));
    } else if (protocol == a.NetWmPing) {
        // Answering tells the window manager we are alive.
        XEvent reply {};
        reply.xclient = m;
        reply.xclient.window = X.Root();
        XSendEvent(X.Dpy(), X.Root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
        XFlush(X.Dpy());
    }
}

void TX11Backend::TImpl::HandleButton(const XButtonEvent& b, bool down)
{
    LastTime = b.time;
    const TShiftState modifiers = TX11Keyboard::Modifiers(b.state);
    const TShiftState flag = ButtonFlag(b.button);
    const Window id = b.window;
    if (!flag) {
        if (!down)
            return; // the wheel's releases say nothing more
        // Buttons 4 and 5 turn the wheel away from and towards the user, 6 and 7 left and right.
        TBackendEvent w = Event(TEventKind::Wheel, id);
        w.Shift = static_cast<TShiftState>(modifiers | ButtonsOf(b.state));
        switch (b.button) {
        case 4:
            w.Y = 1;
            break;
        case 5:
            w.Y = -1;
            break;
        case 6:
            w.X = 1;
            break;
        case 7:
            w.X = -1;
            break;
        default:
            return;
        }
        Push(w);
        return;
    }
    // The state is as it was before this event.
    const TShiftState held
        = static_cast<TShiftState>(down ? ButtonsOf(b.state) | flag : ButtonsOf(b.state) & ~flag);
    ButtonsHeld = held;
    TBackendEvent m = Event(down ? TEventKind::MouseDown : TEventKind::MouseUp, id);
    m.Button = flag == ssLeft ? TMouseButton::mbLeft
        : flag == ssRight     ? TMouseButton::mbRight
                              : TMouseButton::mbMiddle;
    m.Shift = static_cast<TShiftState>(modifiers | held);
    m.X = b.x;
    m.Y = b.y;
    if (down)
        m.Clicks = Clicks.Press(ButtonIndex(flag), b.x_root, b.y_root, static_cast<uint32_t>(b.time));
    Push(m);
    // No grab of ours outlives the buttons.
    if (!down && !(held & (ssLeft | ssMiddle | ssRight)))
        Ungrab();
}

void TX11Backend::TImpl::HandleKey(const XKeyEvent& k, bool down)
{
    LastTime = k.time;
    const unsigned code = k.keycode & 0xFF;
    const TShiftState shift = static_cast<TShiftState>(TX11Keyboard::Modifiers(k.state) | ButtonsOf(k.state));
    const auto origin = [&](TBackendEvent& e, uint32_t symbol, const std::string& typed) {
        e.KeySym = symbol;
        e.KeyCode = code;
        e.KeyState = k.state;
        e.KeyTime = static_cast<uint32_t>(k.time);
        e.KeyString = !typed.empty() ? typed : Keyboard.SymbolName(symbol);
    };
    if (!down) {
        if (!KeysDown.test(code))
            return;
        KeysDown.reset(code);
        TBackendEvent up = Event(TEventKind::KeyUp, k.window);
        up.Key = Keyboard.KeyOf(code, k.state);
        up.Shift = shift;
        origin(up, KeySymbols[code], KeyTyped[code]);
        if (up.Key != TKey::Unknown || up.KeySym != 0)
            Push(up);
        return;
    }
    const bool repeat = KeysDown.test(code);
    KeysDown.set(code);
    KeysWindow = k.window;
    const TXkbPress press = Keyboard.Press(code, k.state);
    KeySymbols[code] = press.Symbol;
    KeyTyped[code] = press.Typed;
    for (TBackendEvent& e : PressEvents(press, shift, repeat, static_cast<int>(k.window))) {
        origin(e, press.Symbol, press.Typed);
        Push(e);
    }
}

// Keys still held when the focus goes will send their releases elsewhere: they are let go here.
void TX11Backend::TImpl::ReleaseKeys(Window w, unsigned state)
{
    for (unsigned code = 0; code < KeysDown.size(); ++code) {
        if (!KeysDown.test(code))
            continue;
        KeysDown.reset(code);
        const TKey key = Keyboard.KeyOf(code, state);
        if (key == TKey::Unknown)
            continue;
        TBackendEvent up = Event(TEventKind::KeyUp, KeysWindow ? KeysWindow : w);
        up.Key = key;
        Push(up);
    }
}

bool TX11Backend::TImpl::Drain()
{
    Display* d = X.Dpy();
    bool any = false;
    // The socket is read once; what Xlib holds then is handled, and what a handler reads on the
    // way (a reply it waits for) as well. Reading again for every event would cost a system call each.
    if (XEventsQueued(d, QueuedAlready) == 0)
        XEventsQueued(d, QueuedAfterFlush);
    while (XEventsQueued(d, QueuedAlready) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        Handle(e);
        any = true;
    }
    return any;
}

int TX11Backend::TImpl::Poll(int timeoutMs, bool everything)
{
    std::vector<pollfd> fds { { X.Fd(), POLLIN, 0 } };
    if (everything) {
        for (const auto& [fd, ready] : Watched)
            fds.push_back({ fd, POLLIN, 0 });
        for (const auto& [fd, ready] : WatchedWritable)
            fds.push_back({ fd, POLLOUT, 0 });
    }
    const int n = poll(fds.data(), fds.size(), timeoutMs);
    if (everything)
        LastPoll = TClock::now();
    if (n <= 0 || !everything)
        return n;
    std::vector<pollfd> ready;
    for (size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents)
            ready.push_back(fds[i]);
    for (const pollfd& p : ready) {
        auto& watched = p.events == POLLOUT ? WatchedWritable : Watched;
        const auto it = watched.find(p.fd);
        if (it == watched.end())
            continue; // unwatched by an earlier callback
        const std::function<void()> call = it->second; // a copy: the callback may unwatch itself
        call();
    }
    if (!ready.empty())
        Push(TBackendEvent {}); // a wake-up, so the loop paints what the callbacks changed
    return n;
}

bool TX11Backend::TImpl::PumpOnce(int timeoutMs)
{
    if (Drain())
        return true;
    return Poll(timeoutMs, false) > 0 && Drain();
}

// The layer draws into pixels the server may still be reading from shared memory: it gets them
// back only once the server said it is done with them.
void TX11Backend::TImpl::SettlePresents()
{
    const auto busy = [&] {
        for (const auto& [id, w] : Windows)
            if (w->Framebuffer().AwaitingServer())
                return true;
        return false;
    };
    // A put that asked for no completion is settled by whatever the server has sent since, or else
    // by a round trip: nothing else will come for it.
    const auto completionsComing = [&] {
        for (const auto& [id, w] : Windows)
            if (w->Framebuffer().AwaitingServer() && !w->Framebuffer().CompletionAsked())
                return false;
        return true;
    };
    const auto end = TClock::now() + std::chrono::milliseconds(kCompletionWaitMs);
    bool drained = false;
    while (busy()) {
        if (!completionsComing() && !std::exchange(drained, true)) {
            Drain();
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - TClock::now()).count();
        if (left <= 0 || !completionsComing()) {
            XSync(X.Dpy(), False); // handled in order: every put before it is done
            for (const auto& [id, w] : Windows)
                w->Framebuffer().CompletionSeen(LastKnownRequestProcessed(X.Dpy()));
            break;
        }
        PumpOnce(static_cast<int>(left));
    }
}

// Whether an EWMH window manager runs, which then answers _NET_REQUEST_FRAME_EXTENTS; without one
// this is a single round trip. Its list of what it supports is not read: a manager that has just
// started names its check window before it lists them.
bool TX11Backend::TImpl::AskManagerTellsFrames()
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool running = XGetWindowProperty(X.Dpy(), X.Root(), X.Atoms().NetSupportingWmCheck, 0, 1, False,
                             XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data && type == XA_WINDOW && format == 32 && count == 1;
    XFree(data);
    return running;
}

std::string TX11Backend::TImpl::ReadSelection(Atom selection)
{
    return Selections.Read(selection, LastTime, [this](int timeoutMs) { return PumpOnce(timeoutMs); });
}

TX11Backend::TX11Backend()
    : m_impl(std::make_unique<TImpl>())
{ }

TX11Backend::~TX11Backend()
{
    m_impl->Ungrab();
    m_impl->Windows.clear();
    for (const auto& [shape, cursor] : m_impl->Cursors)
        XFreeCursor(m_impl->X.Dpy(), cursor);
}

int TX11Backend::OpenWindow(const TWindowParams& params)
{
    TWindowParams placed = params;
    if (params.Role == TWindowRole::Tooltip) { // at its parent's client area, in root coordinates
        const TPoint origin = ClientOrigin(params.Parent).value_or(TPoint {});
        placed.Left += origin.X;
        placed.Top += origin.Y;
    }
    auto window = std::make_unique<TX11Window>(m_impl->X, placed, m_impl->UseShm);
    const Window id = window->Id();
    m_impl->Windows[id] = std::move(window);
    return static_cast<int>(id);
}

void TX11Backend::DestroyWindow(int window)
{
    const auto it = m_impl->Windows.find(static_cast<Window>(window));
    if (it == m_impl->Windows.end())
        return;
    m_impl->Ungrab();
    m_impl->Shown.erase(it->first);
    m_impl->Windows.erase(it);
    // Nothing already translated may name the window any more.
    std::erase_if(m_impl->Queue, [&](const TBackendEvent& e) { return e.Window == window; });
    m_impl->Exposures.erase(static_cast<Window>(window));
}

void TX11Backend::ShowWindow(int window, bool visible)
{
    if (TX11Window* w = m_impl->Find(window)) {
        if (!visible)
            m_impl->Ungrab();
        w->Show(visible);
    }
}

void TX11Backend::SetWindowTitle(int window, const std::string& title)
{
    if (TX11Window* w = m_impl->Find(window)) {
        w->SetTitle(title);
        XFlush(m_impl->X.Dpy());
    }
}

void TX11Backend::SetIcon(int window, const uint32_t* pixels, int size)
{
    if (TX11Window* w = m_impl->Find(window)) {
        w->SetIcon(pixels, size);
        XFlush(m_impl->X.Dpy());
    }
}

TRect TX11Backend::FrameExtents(int window)
{
    TImpl& s = *m_impl;
    TX11Window* w = s.Find(window);
    if (!w || w->IsPopup())
        return {}; // a popup has no frame, and no window manager to ask
    if (w->FrameKnown() || w->EverMapped())
        return w->FrameExtents();
    // Not shown yet: the window manager tells the frame it will draw when asked, so the client can
    // be sized before the first showing.
    if (!s.ManagerTellsFrames)
        s.ManagerTellsFrames = s.AskManagerTellsFrames();
    if (!*s.ManagerTellsFrames)
        return {};
    w->RequestFrameExtents();
    const auto end = TClock::now() + std::chrono::milliseconds(kFrameAnswerMs);
    while (!w->FrameKnown()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - TClock::now()).count();
        if (left <= 0)
            break;
        s.PumpOnce(static_cast<int>(left));
    }
    return w->FrameExtents();
}

void TX11Backend::SetClientSize(int window, int width, int height)
{
    if (TX11Window* w = m_impl->Find(window))
        w->RequestSize(width, height);
}

double TX11Backend::WindowScale(int /*window*/)
{
    return m_impl->Scale;
}

TSize TX11Backend::ClientSize(int window)
{
    TX11Window* w = m_impl->Find(window);
    return w ? w->Size() : TSize {};
}

TSurface TX11Backend::Surface(int window)
{
    TX11Window* w = m_impl->Find(window);
    if (!w)
        return {};
    if (w->Framebuffer().AwaitingServer())
        m_impl->SettlePresents(); // a reallocation must not pull the pixels from under a put
    return w->Surface();
}

void TX11Backend::Present(int window, std::span<const TRect> rects)
{
    TX11Window* w = m_impl->Find(window);
    if (!w)
        return;
    if (w->Framebuffer().AwaitingServer())
        m_impl->SettlePresents();
    w->Present(rects);
}

bool TX11Backend::WaitEvent(TBackendEvent& event, int timeoutMs)
{
    TImpl& s = *m_impl;
    const auto end = TClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (!s.Queue.empty())
            break; // handed out in order, whatever the server has sent since
        if (s.Picker.RunFinished()) { // its grabs are gone; the loop paints what the callback changed
            event = TBackendEvent {};
            return true;
        }
        if (timeoutMs != 0) {
            // Before the events are read: its round trips may read some into Xlib's queue.
            for (const auto& [id, w] : s.Windows)
                w->Framebuffer().Idle();
        }
        s.Drain();
        if (!s.Queue.empty() || s.Picker.RunFinished()) {
            if (s.Queue.empty()) {
                event = TBackendEvent {};
                return true;
            }
            break;
        }
        // Nothing came, and the socket was read just now: a look without waiting would only
        // cost a system call. Watched descriptors are served at the next wait, or here once a
        // while when the loop never waits (timers due all the time).
        if (timeoutMs == 0 && TClock::now() - s.LastPoll < std::chrono::milliseconds(kPollEveryMs)) {
            s.SettlePresents();
            return false;
        }
        int wait = -1;
        if (timeoutMs >= 0)
            wait = static_cast<int>(std::max<long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(end - TClock::now()).count()));
        if (s.Poll(wait, true) == 0 && s.Queue.empty() && timeoutMs >= 0 && TClock::now() >= end) {
            s.SettlePresents();
            return false;
        }
    }
    s.SettlePresents();
    event = std::move(s.Queue.front());
    s.Queue.pop_front();
    if (event.Kind == TEventKind::Exposed) {
        // A whole picture the server drew after exposing the window (the first one after mapping
        // it, the one after a resize) has covered it already: presenting it again would send the
        // window twice.
        const auto at = s.Exposures.find(static_cast<Window>(event.Window));
        const unsigned long serial = at == s.Exposures.end() ? 0 : at->second;
        if (at != s.Exposures.end())
            s.Exposures.erase(at);
        TX11Window* w = s.Find(event.Window);
        if (w && w->Framebuffer().WholeSerial() > serial) {
            const long left = timeoutMs <= 0
                ? timeoutMs
                : std::max<long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(end - TClock::now()).count());
            return WaitEvent(event, static_cast<int>(left));
        }
    }
    if (event.Kind == TEventKind::MouseDown || event.Kind == TEventKind::MouseUp
        || event.Kind == TEventKind::MouseMove)
        s.ButtonsDelivered = event.Shift & (ssLeft | ssMiddle | ssRight);
    return true;
}

void TX11Backend::CaptureMouse(int window, bool on)
{
    TImpl& s = *m_impl;
    TX11Window* w = s.Find(window);
    if (!on || !w) {
        s.Ungrab();
        return;
    }
    if (s.ExplicitGrab)
        return;
    // While a button is down the server's own grab from its press already sends us every event.
    if (s.ButtonsHeld || s.ButtonsDelivered)
        return;
    const unsigned events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    s.ExplicitGrab = XGrabPointer(s.X.Dpy(), w->Id(), False, events, GrabModeAsync, GrabModeAsync, None, None,
                         s.LastTime)
        == GrabSuccess;
}

void TX11Backend::SetCursor(int window, TCursor cursor)
{
    TImpl& s = *m_impl;
    TX11Window* w = s.Find(window);
    if (!w)
        return;
    const auto shown = s.Shown.find(w->Id());
    if (shown == s.Shown.end() ? cursor == TCursor::crDefault : shown->second == cursor)
        return; // one request per change of shape, not per move
    s.Shown[w->Id()] = cursor;
    if (cursor == TCursor::crDefault) {
        XUndefineCursor(s.X.Dpy(), w->Id()); // the screen's own, as over the desktop
    } else {
        Cursor& made = s.Cursors[cursor];
        if (!made) {
            const unsigned shape = cursor == TCursor::crIBeam ? XC_xterm
                : cursor == TCursor::crHandPoint              ? XC_hand2
                                                              : XC_left_ptr;
            made = XCreateFontCursor(s.X.Dpy(), shape);
        }
        XDefineCursor(s.X.Dpy(), w->Id(), made);
    }
    XFlush(s.X.Dpy());
}

std::string TX11Backend::ClipboardText()
{
    return m_impl->ReadSelection(m_impl->X.Atoms().Clipboard);
}

void TX11Backend::SetClipboardText(const std::string& text)
{
    m_impl->Selections.Own(m_impl->X.Atoms().Clipboard, text, m_impl->LastTime);
}

std::string TX11Backend::PrimaryText()
{
    return m_impl->ReadSelection(XA_PRIMARY);
}

void TX11Backend::SetPrimaryText(const std::string& text)
{
    m_impl->Selections.Own(XA_PRIMARY, text, m_impl->LastTime);
}

bool TX11Backend::WatchDescriptor(int fd, std::function<void()> ready)
{
    if (fd < 0 || !ready)
        return false;
    m_impl->Watched[fd] = std::move(ready);
    return true;
}

void TX11Backend::UnwatchDescriptor(int fd)
{
    m_impl->Watched.erase(fd);
}

bool TX11Backend::WatchWritable(int fd, std::function<void()> ready)
{
    if (fd < 0 || !ready)
        return false;
    m_impl->WatchedWritable[fd] = std::move(ready);
    return true;
}

void TX11Backend::UnwatchWritable(int fd)
{
    m_impl->WatchedWritable.erase(fd);
}

TRect TX11Backend::PrimaryScreen()
{
    TImpl& s = *m_impl;
    if (!s.Primary)
        s.Primary = PrimaryMonitor(QueryMonitors(s.X.Dpy(), s.X.Root()), ScreenSize());
    return *s.Primary;
}

void TX11Backend::MovePopup(int popup, TPoint at)
{
    TX11Window* w = m_impl->Find(popup);
    if (!w || !w->IsPopup())
        return;
    Window parent = 0;
    if (!XGetTransientForHint(m_impl->X.Dpy(), w->Id(), &parent))
        parent = 0;
    const TPoint origin = parent ? ClientOrigin(static_cast<int>(parent)).value_or(TPoint {}) : TPoint {};
    XMoveWindow(m_impl->X.Dpy(), w->Id(), origin.X + at.X, origin.Y + at.Y);
    XFlush(m_impl->X.Dpy());
}

std::optional<TPoint> TX11Backend::ClientOrigin(int window)
{
    TX11Window* w = m_impl->Find(window);
    if (!w)
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(m_impl->X.Dpy(), w->Id(), m_impl->X.Root(), 0, 0, &x, &y, &child))
        return std::nullopt;
    return TPoint { x, y };
}

bool TX11Backend::PickScreenColor(TScreenColorDone done)
{
    TImpl& s = *m_impl;
    s.Ungrab(); // a capture of ours would stand in the way
    return s.Picker.Start(std::move(done), s.LastTime);
}

TSize TX11Backend::ScreenSize()
{
    Display* d = m_impl->X.Dpy();
    return { DisplayWidth(d, m_impl->X.Screen()), DisplayHeight(d, m_impl->X.Screen()) };
}

} // namespace vorn
