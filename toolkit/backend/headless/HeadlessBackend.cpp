/*
 * Keeps each window as a record in a map, with its framebuffer in ordinary memory, and takes its
 * input from calls that append events to one queue. WaitEvent is where queued work reaches the
 * program: it hands over window events first, then finishes an ended screen pick, then runs the
 * callbacks of ready descriptors, and returns false when none of these has anything. Drawing goes
 * the other way: the program writes through Surface, Present records the clipped rectangles, and
 * TakePresented or Pixel lets the host read the result. Some calls change a window's state at once
 * and queue the event that reports it, while a plain Resize takes effect only when its event is
 * read.
 */
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>

#include <vorn/toolkit/base/Scale.h>
#include <vorn/toolkit/base/SysUtils.h>
#include <vorn/toolkit/text/Utf8.h>

#include <algorithm>
#include <utility>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <poll.h>
#endif

namespace vorn {

THeadlessBackend::THeadlessBackend(double scale)
    : m_scale(ClampScale(scale))
{ }

THeadlessBackend::~THeadlessBackend() = default;

int THeadlessBackend::OpenWindow(const TWindowParams& params)
{
    // Checked before an id is taken or a record made, so a refused window leaves nothing behind.
    if (params.Width <= 0 || params.Height <= 0)
        throw Exception("cannot create a window of " + std::to_string(params.Width) + " x "
            + std::to_string(params.Height) + " pixels");
    // Ids count up from 1 and are not reused, which leaves 0 free to mean "no window" in
    // WindowScale and m_capture.
    const int id = m_nextId++;
    Window& w = m_windows[id];
    w.Params = params;
    w.Scale = m_scale;
    if (params.Role == TWindowRole::Tooltip)
        w.PopupAt = { params.Left, params.Top };
    w.Width = params.Width;
    w.Height = params.Height;
    w.Pixels.assign(static_cast<size_t>(w.Width) * static_cast<size_t>(w.Height), 0);
    if (params.IconPixels && params.IconSize > 0)
        w.Icon.assign(params.IconPixels,
            params.IconPixels + static_cast<size_t>(params.IconSize) * static_cast<size_t>(params.IconSize));
    return id;
}

double THeadlessBackend::WindowScale(int window)
{
    // Window 0 asks for the scale that new windows get; an unknown id throws std::out_of_range
    // from at().
    return window == 0 ? m_scale : m_windows.at(window).Scale;
}

void THeadlessBackend::ChangeScale(int window, double scale)
{
    // Only this window changes; m_scale, which later windows start with, stays as it was.
    m_windows.at(window).Scale = ClampScale(scale);
    Queue(TEventKind::ScaleChanged, window, 0, 0, 0);
}

void THeadlessBackend::DestroyWindow(int window)
{
    // Everything that refers to the id goes with the window: a capture left behind would name a
    // window that no longer exists, and its queued events could no longer be delivered.
    m_windows.erase(window);
    if (m_capture == window)
        m_capture = 0;
    std::erase_if(m_queue, [window](const TBackendEvent& e) { return e.Window == window; });
}

void THeadlessBackend::ShowWindow(int window, bool visible)
{
    Window& w = m_windows.at(window);
    // A default TSize marks a window not yet shown, so hiding and showing it again keeps the first
    // size.
    if (visible && w.FirstShownSize == TSize {})
        w.FirstShownSize = { w.Width, w.Height };
    w.Visible = visible;
}

void THeadlessBackend::SetWindowTitle(int window, const std::string& title)
{
    m_windows.at(window).Params.Title = title;
}

void THeadlessBackend::SetIcon(int window, const uint32_t* pixels, int size)
{
    Window& w = m_windows.at(window);
    w.Params.IconSize = pixels ? size : 0;
    w.Params.IconPixels = nullptr; // the caller's, gone after the call
    // With null pixels the range is empty, which clears the icon.
    w.Icon.assign(pixels, pixels + (pixels ? static_cast<size_t>(size) * static_cast<size_t>(size) : 0));
}

TRect THeadlessBackend::FrameExtents(int window)
{
    // Known before the first showing, as from a window manager that answers a request for them.
    if (m_windows.at(window).Params.Role == TWindowRole::Tooltip)
        return {}; // popups have no frame
    return m_frame;
}

std::optional<TPoint> THeadlessBackend::ClientOrigin(int window)
{
    const Window& w = m_windows.at(window);
    // A popup's place is relative to its parent, so the origin is found recursively through nested
    // popups. With the parent created at 100, 50, a frame of 4 on the left and 24 on top, and a
    // popup at 10, 20, the result is 114, 94. A popup whose parent is gone is treated like a plain
    // window.
    if (w.Params.Role == TWindowRole::Tooltip && m_windows.count(w.Params.Parent)) {
        const TPoint parent = *ClientOrigin(w.Params.Parent);
        return TPoint { parent.X + w.PopupAt.X, parent.Y + w.PopupAt.Y };
    }
    return TPoint { w.Params.Left + m_frame.Left, w.Params.Top + m_frame.Top };
}

bool THeadlessBackend::PickScreenColor(TScreenColorDone done)
{
    // A stored callback is the sign of a running pick, so a second pick is refused until WaitEvent
    // has finished the first.
    if (m_pick)
        return false;
    m_pick = std::move(done);
    m_picked.reset();
    return true;
}

void THeadlessBackend::EndPick(std::optional<TColor> color)
{
    // Only notes the result; WaitEvent runs the callback. The outer optional says that the pick
    // has ended, the inner one whether a colour was chosen. Without a running pick the call does
    // nothing.
    if (m_pick)
        m_picked = color;
}

void THeadlessBackend::SetClientSize(int window, int width, int height)
{
    // The window system resizes at once and tells the program with an event, as for a user's resize.
    Window& w = m_windows.at(window);
    // The new size and a zeroed framebuffer are in place before the event is queued. When
    // WaitEvent reads that event and the size still matches, it leaves the framebuffer alone, so
    // anything drawn in between survives.
    const TSize size = BoundClientSize(width, height, w.ToldBound);
    w.Width = size.Width;
    w.Height = size.Height;
    w.Pixels.assign(static_cast<size_t>(w.Width) * static_cast<size_t>(w.Height), 0);
    Resize(window, w.Width, w.Height);
}

TSize THeadlessBackend::ClientSize(int window)
{
    const Window& w = m_windows.at(window);
    return { w.Width, w.Height };
}

TSurface THeadlessBackend::Surface(int window)
{
    Window& w = m_windows.at(window);
    // The surface points straight into w.Pixels, so it must be fetched again after a resize and
    // not used once the window is destroyed.
    return { w.Width, w.Height, w.Width, w.Pixels.data() };
}

void THeadlessBackend::Present(int window, std::span<const TRect> rects)
{
    Window& w = m_windows.at(window);
    std::vector<TRect> kept;
    // Clipping keeps the recorded rectangles inside the framebuffer, so a host can copy them
    // unchecked as long as the size stays the same. A call with nothing left after clipping
    // records no entry.
    for (const TRect& r : rects)
        if (const TRect c = r.Intersect({ 0, 0, w.Width, w.Height }); !c.IsEmpty())
            kept.push_back(c);
    if (!kept.empty())
        w.Presented.push_back(std::move(kept));
}

bool THeadlessBackend::WatchDescriptor(int fd, std::function<void()> ready)
{
    if (fd < 0 || !ready)
        return false;
    // One callback is kept per descriptor: watching the same one again replaces the earlier
    // callback.
    m_watched[fd] = std::move(ready);
    return true;
}

bool THeadlessBackend::WatchWritable(int fd, std::function<void()> ready)
{
    if (fd < 0 || !ready)
        return false;
    m_writable[fd] = std::move(ready);
    return true;
}

namespace {

// The watched descriptors that are ready now, without waiting: readable ones (or writable ones,
// `writable`), or on Windows signalled handles (a wait of none on an auto-reset event takes its
// signal; nothing there is watched for writing).
std::vector<int> ReadyNow(const std::vector<int>& watched, bool writable)
{
    std::vector<int> ready;
#ifdef _WIN32
    if (!writable)
        for (const int handle : watched)
            if (WaitForSingleObject(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)), 0)
                == WAIT_OBJECT_0)
                ready.push_back(handle);
#else
    std::vector<pollfd> fds;
    for (const int fd : watched)
        fds.push_back({ fd, static_cast<short>(writable ? POLLOUT : POLLIN), 0 });
    if (poll(fds.data(), fds.size(), 0) > 0)
        for (const pollfd& p : fds)
            if (p.revents)
                ready.push_back(p.fd);
#endif
    return ready;
}

} // namespace

bool THeadlessBackend::ServeReadyDescriptors()
{
    if (m_watched.empty() && m_writable.empty())
        return false;
    bool served = false;
    for (auto* set : { &m_watched, &m_writable }) {
        // The descriptors are copied out first because a callback may add or remove watches while
        // the loop runs. The writable set is read only after the readable callbacks, so a write
        // watch added by one of them is polled in the same pass.
        std::vector<int> watched;
        for (const auto& entry : *set)
            watched.push_back(entry.first);
        for (const int fd : ReadyNow(watched, set == &m_writable)) {
            const auto it = set->find(fd);
            if (it == set->end())
                continue; // unwatched by an earlier callback
            const auto ready = it->second; // a copy: ready may unwatch itself
            ready();
            served = true;
        }
    }
    return served;
}

bool THeadlessBackend::WaitEvent(TBackendEvent& event, int)
{
    // Window events first, as a window system's queue is read before its descriptors are polled:
    // a busy descriptor cannot keep input waiting.
    while (!m_queue.empty()) {
        event = std::move(m_queue.front());
        m_queue.pop_front();
        Window* w = m_windows.count(event.Window) ? &m_windows.at(event.Window) : nullptr;
        // Injected events are not checked against the windows when queued, so one for an unknown
        // id is dropped here and the next is tried.
        if (!w)
            continue;
        if (event.Kind == TEventKind::Resize) {
            // The window system resizes the framebuffer before telling the program.
            const TSize size = BoundClientSize(event.Width, event.Height, w->ToldBound);
            event.Width = size.Width;
            event.Height = size.Height;
            // Reallocated only for a real change, since assign would wipe what is already drawn.
            if (w->Width != event.Width || w->Height != event.Height) {
                w->Width = event.Width;
                w->Height = event.Height;
                w->Pixels.assign(static_cast<size_t>(w->Width) * static_cast<size_t>(w->Height), 0);
            }
        }
        return true;
    }
    if (m_picked) { // from the loop, as a real pick ends
        // Both members are emptied before the callback runs, so it can start a new pick from
        // inside.
        const std::optional<TColor> color = *std::exchange(m_picked, std::nullopt);
        std::exchange(m_pick, nullptr)(color);
        // The work is already done, so the caller gets a blank event, with true to say that
        // something was handled.
        event = TBackendEvent {};
        return true;
    }
    if (ServeReadyDescriptors()) {
        event = TBackendEvent {};
        return true;
    }
    return false;
}

void THeadlessBackend::CaptureMouse(int window, bool on)
{
    // Releasing clears the capture whichever window is named.
    m_capture = on ? window : 0;
}

void THeadlessBackend::SetCursor(int window, TCursor cursor)
{
    // An unknown window is ignored here, where most calls throw.
    if (const auto it = m_windows.find(window); it != m_windows.end())
        it->second.Cursor = cursor;
}

// Every injected event starts here: its kind, its window and where the pointer is.
TBackendEvent& THeadlessBackend::Queue(TEventKind kind, int window, int x, int y, TShiftState shift)
{
    TBackendEvent& e = m_queue.emplace_back();
    e.Kind = kind;
    e.Window = window;
    e.X = x;
    e.Y = y;
    e.Shift = shift;
    return e;
}

void THeadlessBackend::MouseDown(int window, TMouseButton button, int x, int y, TShiftState shift, int clicks)
{
    // The button joins the held set before the event is queued, so a press reports its own button
    // as down; MouseUp removes it first, so a release does not. Moves and wheel events in between
    // carry the same set.
    m_buttons |= ButtonFlag(button);
    TBackendEvent& e = Queue(TEventKind::MouseDown, window, x, y, shift | m_buttons);
    e.Button = button;
    e.Clicks = clicks;
}

void THeadlessBackend::MouseUp(int window, TMouseButton button, int x, int y, TShiftState shift)
{
    m_buttons &= static_cast<TShiftState>(~ButtonFlag(button));
    Queue(TEventKind::MouseUp, window, x, y, shift | m_buttons).Button = button;
}

void THeadlessBackend::MouseMove(int window, int x, int y, TShiftState shift)
{
    Queue(TEventKind::MouseMove, window, x, y, shift | m_buttons);
}

void THeadlessBackend::Wheel(int window, int notches, TShiftState shift)
{
    // The notches travel in the event's Y, with X left at 0.
    Queue(TEventKind::Wheel, window, 0, notches, shift | m_buttons);
}

void THeadlessBackend::Click(int window, TMouseButton button, int x, int y, TShiftState shift)
{
    MouseDown(window, button, x, y, shift);
    MouseUp(window, button, x, y, shift);
}

void THeadlessBackend::DoubleClick(int window, TMouseButton button, int x, int y)
{
    MouseDown(window, button, x, y, 0, 1);
    MouseUp(window, button, x, y);
    MouseDown(window, button, x, y, 0, 2);
    MouseUp(window, button, x, y);
}

void THeadlessBackend::Key(int window, TKey key, TShiftState shift, bool repeat)
{
    // The focus event is queued ahead of the key, so the program learns of the focus first.
    if (!m_windows.at(window).Focused)
        WindowFocus(window, true); // keys come only to the window with the keyboard
    for (const TEventKind kind : { TEventKind::KeyDown, TEventKind::KeyUp }) {
        TBackendEvent& e = Queue(kind, window, 0, 0, shift);
        e.Key = key;
        e.Repeat = repeat;
    }
}

void THeadlessBackend::Type(int window, const std::string& utf8)
{
    Type(window, FromUtf8(utf8));
}

void THeadlessBackend::Type(int window, std::u32string text)
{
    Queue(TEventKind::Text, window, 0, 0, 0).Text = std::move(text);
}

void THeadlessBackend::RequestClose(int window)
{
    Queue(TEventKind::Close, window, 0, 0, 0);
}

void THeadlessBackend::ChangeFrameExtents(int window, TRect frame)
{
    // The frame is shared by all windows, though only the named one gets the event.
    m_frame = frame;
    Queue(TEventKind::FrameChanged, window, 0, 0, 0);
}

void THeadlessBackend::WindowFocus(int window, bool focused)
{
    // The flag changes at once while the event waits its turn; no other window loses its focus
    // through this.
    m_windows.at(window).Focused = focused;
    Queue(focused ? TEventKind::FocusGained : TEventKind::FocusLost, window, 0, 0, 0);
}

void THeadlessBackend::Resize(int window, int width, int height)
{
    // Only queues the wish: ClientSize and the framebuffer keep the old size until WaitEvent reads
    // the event and bounds it.
    TBackendEvent& e = Queue(TEventKind::Resize, window, 0, 0, 0);
    e.Width = width;
    e.Height = height;
}

uint32_t THeadlessBackend::Pixel(int window, int x, int y) const
{
    const Window& w = m_windows.at(window);
    if (x < 0 || y < 0 || x >= w.Width || y >= w.Height)
        return 0;
    // Rows follow each other without padding: in a window 10 wide, the pixel at 3, 2 is entry 23.
    return w.Pixels[static_cast<size_t>(y) * static_cast<size_t>(w.Width) + static_cast<size_t>(x)];
}

std::vector<TRect> THeadlessBackend::PresentedRects(int window) const
{
    std::vector<TRect> all;
    for (const auto& call : m_windows.at(window).Presented)
        all.insert(all.end(), call.begin(), call.end());
    return all;
}

std::vector<TRect> THeadlessBackend::TakePresented(int window)
{
    const auto it = m_windows.find(window);
    if (it == m_windows.end())
        return {};
    std::vector<TRect> all;
    for (const auto& call : it->second.Presented)
        all.insert(all.end(), call.begin(), call.end());
    it->second.Presented.clear();
    // The whole window is often presented after a smaller part of it: one copy serves both.
    std::vector<TRect> kept;
    for (size_t i = 0; i < all.size(); ++i) {
        // Given a small part, then the whole window twice, the part is dropped as covered, the
        // first whole stays, and the second is dropped as its equal. Without the index test equal
        // rectangles would remove each other and nothing would be copied.
        const auto covers = [&](size_t j) {
            return j != i && all[j].Contains(all[i])
                && (all[j] != all[i] || j < i); // of equal ones, the first stays
        };
        bool covered = false;
        for (size_t j = 0; j < all.size() && !covered; ++j)
            covered = covers(j);
        if (!covered)
            kept.push_back(all[i]);
    }
    return kept;
}

} // namespace vorn
