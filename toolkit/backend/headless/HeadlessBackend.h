#pragma once

#include "toolkit/backend/Backend.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

/// Windows in memory: tests inject input through the same event path real input takes and read
/// the framebuffer back.
class THeadlessBackend : public TBackend {
public:
    struct Window {
        TWindowParams Params;
        bool Visible = false;
        int Width = 0;
        int Height = 0;
        std::vector<uint32_t> Pixels;
        std::vector<uint32_t> Icon;
        std::vector<std::vector<TRect>> Presented; // one entry per Present call
    };

    THeadlessBackend();
    ~THeadlessBackend() override;

    // TBackend
    int CreateWindow(const TWindowParams& params) override;
    void DestroyWindow(int window) override;
    void ShowWindow(int window, bool visible) override;
    void SetWindowTitle(int window, const std::string& title) override;
    TRect FrameExtents(int window) override;
    void SetClientSize(int window, int width, int height) override;
    TSize ClientSize(int window) override;
    TSurface Surface(int window) override;
    void Present(int window, std::span<const TRect> rects) override;
    bool WaitEvent(TBackendEvent& event, int timeoutMs) override;
    bool CanWait() const override { return false; }
    void CaptureMouse(int window, bool on) override;
    std::string ClipboardText() override { return m_clipboard; }
    void SetClipboardText(const std::string& text) override { m_clipboard = text; }
    TSize ScreenSize() override { return m_screen; }

    // For tests.
    void SetScreenSize(TSize size) { m_screen = size; }
    /// Frame widths this backend reports for new windows (none by default, like X without a window manager).
    void SetFrameExtents(TRect frame) { m_frame = frame; }
    void MouseDown(int window, TMouseButton button, int x, int y, TShiftState shift = 0, int clicks = 1);
    void MouseUp(int window, TMouseButton button, int x, int y, TShiftState shift = 0);
    void MouseMove(int window, int x, int y, TShiftState shift = 0);
    /// Notches of the wheel; above 0 away from the user.
    void Wheel(int window, int notches, TShiftState shift = 0);
    /// A press and release at one point.
    void Click(int window, TMouseButton button, int x, int y, TShiftState shift = 0);
    /// Press, release, press (second click), release at one point.
    void DoubleClick(int window, TMouseButton button, int x, int y);
    void Key(int window, TKey key, TShiftState shift = 0, bool repeat = false);
    /// Typed text (UTF-8), as one text event.
    void Type(int window, const std::string& utf8);
    void Type(int window, std::u32string text);
    void RequestClose(int window);
    /// The user resizes the window's client area.
    void Resize(int window, int width, int height);
    void Post(TBackendEvent event) { m_queue.push_back(std::move(event)); }

    /// A framebuffer pixel, 0x00RRGGBB.
    uint32_t Pixel(int window, int x, int y) const;
    const Window& WindowState(int window) const { return m_windows.at(window); }
    /// Rectangles handed over since the last ClearPresented, all Present calls together.
    std::vector<TRect> PresentedRects(int window) const;
    void ClearPresented(int window) { m_windows.at(window).Presented.clear(); }
    int CaptureWindow() const { return m_capture; }
    bool HasWindow(int window) const { return m_windows.count(window) != 0; }
    int LastWindow() const { return m_nextId - 1; }

private:
    TBackendEvent& Queue(TEventKind kind, int window, int x, int y, TShiftState shift);

    std::map<int, Window> m_windows;
    std::deque<TBackendEvent> m_queue;
    std::string m_clipboard;
    TSize m_screen { 1280, 1024 };
    TRect m_frame;
    int m_nextId = 1;
    int m_capture = 0;
    TShiftState m_buttons = 0;
};
