/*
 * Runs the window system side of the program on one Wayland connection. Handlers of the connection
 * and its devices push TBackendEvents into one queue, and WaitEvent takes them from its front.
 * Waiting goes through TImpl::Poll, which also serves watched descriptors, key repeat and the
 * pipes of outgoing texts; Surface and the selection reads use it too, so events that arrive
 * meanwhile stay queued for WaitEvent. Windows are known to callers by id, and calls with an
 * unknown id do nothing or return a fallback value. When the connection breaks, each window gets a
 * Close event.
 */
#include <vorn/toolkit/backend/wayland/WaylandBackend.h>

#include "WaylandGlobals.h"
#include "WaylandInput.h"
#include "WaylandKeyboard.h"
#include "WaylandPointer.h"
#include "WaylandSelections.h"
#include "WaylandWindow.h"

#include <vorn/toolkit/base/Scale.h>
#include <vorn/toolkit/base/SysUtils.h>
#include <vorn/toolkit/dbus/PortalColorPick.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>

namespace vorn {

using TClock = std::chrono::steady_clock;

namespace {

// How long drawing waits for the compositor to let go of a buffer when it holds every one.
constexpr int kReleaseWaitMs = 100;

} // namespace

// The state behind the backend. Globals is declared first and so destroyed last: the other members
// hold objects that live on its connection.
struct TWaylandBackend::TImpl {
    TWaylandGlobals Globals;
    TWaylandInput Input;
    std::deque<TBackendEvent> Queue;
    std::map<int, std::unique_ptr<TWaylandWindow>> Windows;
    int NextId = 1;
    std::unique_ptr<TWaylandPointer> Pointer;
    std::unique_ptr<TWaylandKeyboard> Keyboard;
    std::unique_ptr<TWaylandSelections> Selections;
    std::map<int, std::function<void()>> Watched;
    bool Lost = false; // the connection broke: every window was told to close
    bool Started = false; // devices that come after this arrived while the program ran

    TImpl()
    {
        // Windows get this same function in OpenWindow, so input and window events share one queue
        // and keep their order.
        Input.Push = [this](const TBackendEvent& e) { Queue.push_back(e); };
        Globals.OutputsChanged = [this] {
            for (const auto& [id, w] : Windows)
                w->OutputsChanged();
        };
        // Without a seat neither Pointer nor Keyboard is ever made, which is why both are tested
        // before use.
        if (Globals.Seat) {
            static const wl_seat_listener listener = { Capabilities, [](void*, wl_seat*, const char*) {} };
            wl_seat_add_listener(Globals.Seat, &listener, this);
        }
        wl_display_roundtrip(Globals.Display); // the outputs' modes, the seat's devices
        Started = true;
        Selections = std::make_unique<TWaylandSelections>(Globals, Input);
    }

    ~TImpl()
    {
        // Everything made on the connection goes before Globals disconnects, and the flush sends
        // the requests this leaves in the buffer.
        Selections.reset();
        Pointer.reset();
        Keyboard.reset();
        Windows.clear();
        wl_display_flush(Globals.Display);
    }

    // Devices come and go with the seat's capabilities (a virtual keyboard, a mouse plugged in).
    static void Capabilities(void* data, wl_seat* seat, uint32_t caps)
    {
        // Capabilities may be announced again with no change for a device: one that exists is then
        // kept, not remade.
        auto& s = *static_cast<TImpl*>(data);
        if ((caps & WL_SEAT_CAPABILITY_POINTER) && !s.Pointer)
            s.Pointer = std::make_unique<TWaylandPointer>(seat, s.Globals.Compositor, s.Globals.Shm, s.Input);
        else if (!(caps & WL_SEAT_CAPABILITY_POINTER))
            s.Pointer.reset();
        if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !s.Keyboard)
            s.Keyboard = std::make_unique<TWaylandKeyboard>(seat, s.Input, s.Started);
        else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD))
            s.Keyboard.reset();
    }

    TWaylandWindow* Find(int id)
    {
        const auto it = Windows.find(id);
        return it == Windows.end() ? nullptr : it->second.get();
    }

    // Marks the connection as broken and queues a Close for each window. Several steps of one Poll
    // may fail, so only the first call has an effect.
    void ConnectionLost()
    {
        if (Lost)
            return;
        Lost = true;
        for (const auto& [id, w] : Windows) {
            TBackendEvent e;
            e.Kind = TEventKind::Close;
            e.Window = id;
            Queue.push_back(e);
        }
    }

    // Sends what is queued for the compositor; false while its socket takes no more.
    bool Flush()
    {
        if (Lost)
            return true;
        if (wl_display_flush(Globals.Display) >= 0)
            return true;
        // EAGAIN only means the socket is full for now; other errors end the connection.
        if (errno != EAGAIN)
            ConnectionLost();
        return errno != EAGAIN;
    }

    // One wait: for the compositor, `extra` (when not -1), the watched descriptors, the pipes
    // being written; reads and handles what came. Returns whether `extra` became readable.
    bool Poll(int timeoutMs, int extra)
    {
        wl_display* d = Globals.Display;
        // Events read earlier but not yet dispatched would not make the socket readable, so they
        // are handled before any sleep.
        if (!Lost && wl_display_dispatch_pending(d) < 0)
            ConnectionLost();
        if (!Queue.empty())
            timeoutMs = 0;
        bool reading = false;
        if (!Lost) {
            // wl_display_prepare_read fails while undispatched events remain, so they are
            // dispatched until it succeeds. From then on the read must be either done or
            // cancelled, which `reading` keeps track of.
            while (wl_display_prepare_read(d) != 0)
                if (wl_display_dispatch_pending(d) < 0) {
                    ConnectionLost();
                    break;
                }
            reading = !Lost;
        }
        // Requests go out before the sleep, or the compositor could not answer them. If the socket
        // is full, POLLOUT below ends the wait once there is room.
        const bool flushed = Flush();
        std::vector<pollfd> fds;
        // poll ignores a negative descriptor, so after a loss the entry stays as a placeholder and
        // `extra` is still at index 1.
        fds.push_back(
            { Lost ? -1 : wl_display_get_fd(d), static_cast<short>(POLLIN | (flushed ? 0 : POLLOUT)), 0 });
        if (extra >= 0)
            fds.push_back({ extra, POLLIN, 0 });
        // The watched descriptors take the indexes from watchedAt up to writersAt, and the writers
        // follow. With no `extra` and two watched, these are 1 and 3.
        const size_t watchedAt = fds.size();
        for (const auto& [fd, ready] : Watched)
            fds.push_back({ fd, POLLIN, 0 });
        const size_t writersAt = fds.size();
        Selections->Writers().Fill(fds);
        // Tested again, as the dispatching in the loop above may have queued events.
        if (!Queue.empty())
            timeoutMs = 0;
        TClock::time_point repeat;
        if (Keyboard && Keyboard->RepeatDue(repeat)) {
            // Rounded up, so that poll does not wake just before the repeat is due. With 12.3 ms
            // left and a timeout of 30 the wait is 13; with a timeout of -1 it is 13 as well.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(repeat - TClock::now()).count();
            timeoutMs = timeoutMs < 0 ? static_cast<int>(std::max<long>(wait, 0))
                                      : std::min(timeoutMs, static_cast<int>(std::max<long>(wait, 0)));
        }
        const int n = poll(fds.data(), fds.size(), timeoutMs);
        // Ends what wl_display_prepare_read began, also when poll timed out or failed.
        if (reading) {
            if (n > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
                if (wl_display_read_events(d) < 0)
                    ConnectionLost();
            } else {
                wl_display_cancel_read(d);
            }
        }
        // wl_display_read_events only puts events in the queue; their handlers run here.
        if (!Lost && wl_display_dispatch_pending(d) < 0)
            ConnectionLost();
        // Comes before the return below, because a due repeat normally shows as a poll that timed
        // out with n equal to 0.
        if (Keyboard)
            Keyboard->Repeat(TClock::now());
        if (n <= 0)
            return false;
        bool served = false;
        for (size_t i = watchedAt; i < writersAt; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLERR | POLLHUP)))
                continue;
            // Looked up afresh for each descriptor: a callback run earlier in this loop may have
            // changed Watched.
            const auto it = Watched.find(fds[i].fd);
            if (it == Watched.end())
                continue; // unwatched by an earlier one
            const std::function<void()> ready = it->second; // it may unwatch itself
            ready();
            served = true;
        }
        if (served) {
            // Callbacks leave no event of their own here, so one Wakeup for the whole round lets
            // WaitEvent return to its caller.
            TBackendEvent e;
            e.Kind = TEventKind::Wakeup;
            Queue.push_back(e);
        }
        if (fds.size() > writersAt)
            Selections->Writers().Service();
        return extra >= 0 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP));
    }

    // Gives the selections a way to wait for a pipe while the rest of the connection goes on being
    // served. The function returns true once `fd` is readable, false when the time is up or the
    // connection is lost.
    TWaylandSelections::TPump Pump()
    {
        return [this](int fd, int timeoutMs) {
            const auto end = TClock::now() + std::chrono::milliseconds(timeoutMs);
            for (;;) {
                const auto left
                    = std::chrono::duration_cast<std::chrono::milliseconds>(end - TClock::now()).count();
                if (left < 0)
                    return false;
                // Poll also returns false when something else woke it, so the time left is worked
                // out again and the wait goes on.
                if (Poll(static_cast<int>(left), fd))
                    return true;
                if (Lost)
                    return false;
            }
        };
    }
};

TWaylandBackend::TWaylandBackend()
    : m_impl(std::make_unique<TImpl>())
{ }

// Defined here, where TImpl and TPortalColorPick are complete, as their unique_ptrs need to delete
// them.
TWaylandBackend::~TWaylandBackend() = default;

int TWaylandBackend::OpenWindow(const TWindowParams& params)
{
    TImpl& s = *m_impl;
    const int id = s.NextId++;
    // Only a tooltip gets a parent; for other roles params.Parent is not looked at.
    TWaylandWindow* parent = params.Role == TWindowRole::Tooltip ? s.Find(params.Parent) : nullptr;
    s.Windows[id] = std::make_unique<TWaylandWindow>(s.Globals, id, params, s.Input.Push, parent);
    // Must follow the insertion into Windows, since MovePopup finds the popup by its id.
    if (parent)
        MovePopup(id, { params.Left, params.Top });
    return id;
}

void TWaylandBackend::DestroyWindow(int window)
{
    TImpl& s = *m_impl;
    TWaylandWindow* w = s.Find(window);
    if (!w)
        return;
    // The pointer, the keyboard and other windows may refer to this window by plain pointer, so
    // they are told to drop it before it is deleted.
    if (s.Pointer)
        s.Pointer->Forget(w);
    if (s.Keyboard)
        s.Keyboard->Forget(w);
    for (const auto& [id, other] : s.Windows)
        other->ForgetParent(w);
    s.Windows.erase(window);
    // Events still queued for the window go too, so that WaitEvent does not hand out an id that no
    // longer exists.
    std::erase_if(s.Queue, [window](const TBackendEvent& e) { return e.Window == window; });
    s.Flush();
}

void TWaylandBackend::ShowWindow(int window, bool visible)
{
    if (TWaylandWindow* w = m_impl->Find(window)) {
        w->Show(visible);
        m_impl->Flush();
    }
}

void TWaylandBackend::SetWindowTitle(int window, const std::string& title)
{
    if (TWaylandWindow* w = m_impl->Find(window))
        w->SetTitle(title);
}

TRect TWaylandBackend::FrameExtents(int window)
{
    const TWaylandWindow* w = m_impl->Find(window);
    return w ? w->FrameExtents() : TRect {};
}

void TWaylandBackend::SetClientSize(int window, int width, int height)
{
    if (TWaylandWindow* w = m_impl->Find(window))
        w->SetClientSize(width, height);
}

double TWaylandBackend::WindowScale(int window)
{
    if (const TWaylandWindow* w = m_impl->Find(window))
        return w->Scale();
    // With no such window the override counts, or else the largest scale of the outputs, clamped
    // either way.
    return ClampScale(ScaleOverride().value_or(m_impl->Globals.Scale()));
}

TSize TWaylandBackend::ClientSize(int window)
{
    const TWaylandWindow* w = m_impl->Find(window);
    return w ? w->ClientSize() : TSize {};
}

// Waits up to kReleaseWaitMs for a buffer that can be drawn into, then returns whatever
// ClientSurface gives, even if none came free.
TSurface TWaylandBackend::Surface(int window)
{
    TImpl& s = *m_impl;
    TWaylandWindow* w = s.Find(window);
    if (!w)
        return {};
    // Every buffer held: the compositor lets go of one once it has taken the next.
    const auto end = TClock::now() + std::chrono::milliseconds(kReleaseWaitMs);
    while (!w->Drawable() && !s.Lost) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - TClock::now()).count();
        if (left <= 0)
            break;
        s.Poll(static_cast<int>(left), -1);
    }
    return w->ClientSurface();
}

// After a Present the next picture may go into another shm buffer, so Surface has to be asked
// again.
bool TWaylandBackend::SurfaceMovesOnPresent() const
{
    return true;
}

void TWaylandBackend::Present(int window, std::span<const TRect> rects)
{
    if (TWaylandWindow* w = m_impl->Find(window)) {
        w->Present(rects);
        m_impl->Flush();
    }
}

// Hands out the oldest event, waiting only when there is none. A negative timeout waits without
// limit; 0 polls once and returns false if nothing came.
bool TWaylandBackend::WaitEvent(TBackendEvent& event, int timeoutMs)
{
    TImpl& s = *m_impl;
    const auto end = TClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (s.Queue.empty()) {
        int wait = -1;
        // Rounded up: 0.4 ms left becomes 1, where 0 would make the loop spin until the end.
        if (timeoutMs >= 0)
            wait = static_cast<int>(
                std::max<long>(0, std::chrono::ceil<std::chrono::milliseconds>(end - TClock::now()).count()));
        s.Poll(wait, -1);
        if (s.Queue.empty() && timeoutMs >= 0 && TClock::now() >= end)
            return false;
    }
    event = std::move(s.Queue.front());
    s.Queue.pop_front();
    return true;
}

void TWaylandBackend::CaptureMouse(int, bool)
{ }

void TWaylandBackend::SetCursor(int window, TCursor cursor)
{
    TImpl& s = *m_impl;
    TWaylandWindow* w = s.Find(window);
    if (!w || w->Cursor == cursor)
        return;
    // Kept in the window even without a pointer device, and compared above so that setting the
    // same shape again costs nothing.
    w->Cursor = cursor;
    if (s.Pointer)
        s.Pointer->CursorChanged(w);
}

std::string TWaylandBackend::ClipboardText()
{
    return m_impl->Selections->Clipboard(m_impl->Pump());
}

void TWaylandBackend::SetClipboardText(const std::string& text)
{
    m_impl->Selections->SetClipboard(text);
    m_impl->Flush();
}

std::string TWaylandBackend::PrimaryText()
{
    return m_impl->Selections->Primary(m_impl->Pump());
}

void TWaylandBackend::SetPrimaryText(const std::string& text)
{
    m_impl->Selections->SetPrimary(text);
    m_impl->Flush();
}

bool TWaylandBackend::WatchDescriptor(int fd, std::function<void()> ready)
{
    // Watching a descriptor again replaces its callback.
    m_impl->Watched[fd] = std::move(ready);
    return true;
}

void TWaylandBackend::UnwatchDescriptor(int fd)
{
    m_impl->Watched.erase(fd);
}

void TWaylandBackend::MovePopup(int popup, TPoint at)
{
    TImpl& s = *m_impl;
    if (TWaylandWindow* w = s.Find(popup)) {
        std::optional<int> pointerY;
        // The pointer's height is passed on only if there is a pointer device, the popup has a
        // parent and a position over that parent is known.
        if (const auto p = s.Pointer && w->Parent() ? s.Pointer->Position(w->Parent()) : std::nullopt)
            pointerY = p->Y;
        w->MovePopup(at, pointerY);
        s.Flush();
    }
}

bool TWaylandBackend::PickScreenColor(TScreenColorDone done)
{
    // A Wayland client sees no pixel but its own: the desktop's portal picks for it.
    if (!m_portal) {
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        m_portal = std::make_unique<TPortalColorPick>(bus ? bus : "", *this);
    }
    return m_portal->Start(std::move(done));
}

TSize TWaylandBackend::ScreenSize()
{
    return m_impl->Globals.ScreenSize();
}

} // namespace vorn
