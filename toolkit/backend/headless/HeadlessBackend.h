#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>

#include <cstddef>
#include <deque>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Allocates on cache-line boundaries, as a window system's framebuffer is (page-aligned shared
/// memory): drawing costs then do not depend on where the heap happened to put the pixels.
template <class T> struct TCacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment { 64 };
    TCacheLineAllocator() = default;
    template <class U> TCacheLineAllocator(const TCacheLineAllocator<U>&) { }
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
    void deallocate(T* p, size_t) { ::operator delete(p, kAlignment); }
    friend bool operator==(const TCacheLineAllocator&, const TCacheLineAllocator&) { return true; }
};

/// Windows in memory, with no display at all: tests (a host's too) inject input through the same
/// event path real input takes and read the framebuffer back. Events come only from what was
/// injected, so TApplication::Run returns once they are all handled; ProcessMessages handles them
/// step by step. The screen is 1280 x 1024 and windows have no frame unless a test says otherwise.
/// Sizes and input are in device pixels; the scale is a parameter (VORN_SCALE does not reach it).
///
/// It also serves a host that owns the window itself (a game or a GL program drawing its own
/// frame): the host's loop passes its pointer, key and text events to the input calls below,
/// runs TApplication::ProcessMessages, and copies what TakePresented names from Surface() to its
/// screen; the pixels are 0x00RRGGBB (XRGB8888).
class THeadlessBackend : public TBackend {
public:
    /// What the backend knows of one window.
    struct Window {
        TWindowParams Params; ///< as created
        bool Visible = false; ///< mapped
        bool Focused = true; ///< has the keyboard focus, as last injected
        int Width = 0; ///< client width in pixels
        int Height = 0; ///< client height in pixels
        std::vector<uint32_t, TCacheLineAllocator<uint32_t>>
            Pixels; ///< the framebuffer, 0x00RRGGBB row by row
        std::vector<uint32_t> Icon; ///< 0xAARRGGBB, as given at creation
        std::vector<std::vector<TRect>> Presented; ///< one entry per Present call
        TCursor Cursor = TCursor::crDefault; ///< the pointer shape last set
        TSize FirstShownSize; ///< the client size when the window was first shown
        double Scale = 1.0; ///< device pixels per logical pixel
        bool ToldBound = false; ///< said once that it is larger than kMaxClientSide
        TPoint PopupAt; ///< a Tooltip's top-left in its parent's client area, as last placed
    };

    /// No windows, an empty queue and clipboard; windows open at `scale` (at least 1).
    explicit THeadlessBackend(double scale = 1.0);
    ~THeadlessBackend() override;

    // TBackend (see toolkit/backend/Backend.h); WaitEvent takes only injected events, never waits.
    int OpenWindow(const TWindowParams& params) override;
    void DestroyWindow(int window) override;
    void ShowWindow(int window, bool visible) override;
    void SetWindowTitle(int window, const std::string& title) override;
    void SetIcon(int window, const uint32_t* pixels, int size) override;
    TRect FrameExtents(int window) override;
    void SetClientSize(int window, int width, int height) override;
    TSize ClientSize(int window) override;
    double WindowScale(int window) override;
    TSurface Surface(int window) override;
    void Present(int window, std::span<const TRect> rects) override;
    bool WaitEvent(TBackendEvent& event, int timeoutMs) override;
    bool CanWait() const override { return false; }
    void CaptureMouse(int window, bool on) override;
    void SetCursor(int window, TCursor cursor) override;
    std::string ClipboardText() override { return WithinLimit(m_clipboard); }
    void SetClipboardText(const std::string& text) override { m_clipboard = text; }
    std::string PrimaryText() override { return WithinLimit(m_primary); }
    void SetPrimaryText(const std::string& text) override { m_primary = text; }
    TSize ScreenSize() override { return m_screen; }
    /// Watched descriptors are polled, without waiting, whenever the queue is read and empty.
    bool WatchDescriptor(int fd, std::function<void()> ready) override;
    void UnwatchDescriptor(int fd) override { m_watched.erase(fd); }
    bool WatchWritable(int fd, std::function<void()> ready) override;
    void UnwatchWritable(int fd) override { m_writable.erase(fd); }
    /// Popups are windows like any other, placed where MovePopup says.
    bool SupportsPopups() const override { return true; }
    void MovePopup(int popup, TPoint at) override { m_windows.at(popup).PopupAt = at; }
    /// A window's Left and Top as created, inside its frame; a popup's parent origin plus its place.
    std::optional<TPoint> ClientOrigin(int window) override;
    int HoverDelayMs() override { return m_hoverDelayMs; }
    /// Starts a pick that EndPick finishes.
    bool PickScreenColor(TScreenColorDone done) override;

    // For tests. Input is queued for the window, in window client coordinates, and arrives when the
    // application next handles events.
    /// The hover delay HoverDelayMs reports; 500 until set.
    void SetHoverDelayMs(int ms) { m_hoverDelayMs = ms; }
    /// Whether an eyedropper pick is running.
    bool Picking() const { return static_cast<bool>(m_pick); }
    /// Ends the running pick as a click on a pixel of `color` (or Escape, with none) does: its callback
    /// runs when the application next handles events.
    void EndPick(std::optional<TColor> color);
    /// The screen size ScreenSize reports (centring uses it).
    void SetScreenSize(TSize size) { m_screen = size; }
    /// The primary screen's place on the desktop, for a desktop of several monitors; the whole of
    /// ScreenSize until set.
    TRect PrimaryScreen() override { return m_primaryScreen.value_or(TBackend::PrimaryScreen()); }
    void SetPrimaryScreen(TRect area) { m_primaryScreen = area; }
    /// Frame widths this backend reports for every window, shown or not (none by default, like X
    /// without a window manager).
    void SetFrameExtents(TRect frame) { m_frame = frame; }
    /// The window manager announces other frame widths, as one that answers late does.
    void ChangeFrameExtents(int window, TRect frame);
    /// A button goes down; `clicks` 2 is the second press of a double click.
    void MouseDown(int window, TMouseButton button, int x, int y, TShiftState shift = 0, int clicks = 1);
    /// A button goes up.
    void MouseUp(int window, TMouseButton button, int x, int y, TShiftState shift = 0);
    /// The pointer moves, with the buttons held as the earlier presses left them.
    void MouseMove(int window, int x, int y, TShiftState shift = 0);
    /// Notches of the wheel; above 0 away from the user.
    void Wheel(int window, int notches, TShiftState shift = 0);
    /// A press and release at one point.
    void Click(int window, TMouseButton button, int x, int y, TShiftState shift = 0);
    /// Press, release, press (second click), release at one point.
    void DoubleClick(int window, TMouseButton button, int x, int y);
    /// A key goes down and up; `repeat` marks both as the keyboard's auto-repeat.
    void Key(int window, TKey key, TShiftState shift = 0, bool repeat = false);
    /// Typed text (UTF-8), as one text event.
    void Type(int window, const std::string& utf8);
    /// Typed text as code points, as one text event.
    void Type(int window, std::u32string text);
    /// The user asks to close the window, as a window manager's close button does.
    void RequestClose(int window);
    /// The window gains or loses the keyboard focus of the desktop.
    void WindowFocus(int window, bool focused);
    /// The user resizes the window's client area.
    void Resize(int window, int width, int height);
    /// The window's scale changes (the desktop's setting, another screen): ScaleChanged is queued.
    void ChangeScale(int window, double scale);
    /// Queues any event as it is.
    void Post(TBackendEvent event) { m_queue.push_back(std::move(event)); }

    /// A framebuffer pixel, 0x00RRGGBB.
    uint32_t Pixel(int window, int x, int y) const;
    /// Everything known of a window; throws std::out_of_range for an unknown id.
    const Window& WindowState(int window) const { return m_windows.at(window); }
    /// Rectangles handed over since the last ClearPresented, all Present calls together.
    std::vector<TRect> PresentedRects(int window) const;
    /// Forgets the rectangles presented so far.
    void ClearPresented(int window) { m_windows.at(window).Presented.clear(); }
    /// The rectangles of the framebuffer that changed since the last call, to copy to the host's
    /// screen, and forgets them; one lying inside another is left out. Empty for an unknown window.
    std::vector<TRect> TakePresented(int window);
    /// The window that captures the mouse, 0 for none.
    int CaptureWindow() const { return m_capture; }
    /// Whether a window of this id exists (was created and not destroyed).
    bool HasWindow(int window) const { return m_windows.count(window) != 0; }
    /// The id of the window created last, 0 before any.
    int LastWindow() const { return m_nextId - 1; }

private:
    /// What a real window system hands over: nothing for a text above the paste limit.
    static std::string WithinLimit(const std::string& text)
    {
        return text.size() > kMaxClipboardBytes ? std::string {} : text;
    }
    TBackendEvent& Queue(TEventKind kind, int window, int x, int y, TShiftState shift);
    bool ServeReadyDescriptors();

    std::map<int, Window> m_windows;
    std::deque<TBackendEvent> m_queue;
    std::map<int, std::function<void()>> m_watched;
    std::map<int, std::function<void()>> m_writable;
    std::string m_clipboard;
    std::string m_primary;
    TSize m_screen { 1280, 1024 };
    int m_hoverDelayMs = 500;
    TScreenColorDone m_pick; // the running pick's callback
    std::optional<std::optional<TColor>> m_picked; // how it ended, once EndPick ran
    std::optional<TRect> m_primaryScreen;
    TRect m_frame;
    double m_scale = 1.0;
    int m_nextId = 1;
    int m_capture = 0;
    TShiftState m_buttons = 0;
};

} // namespace vorn
VORN_EXPORTS_END
