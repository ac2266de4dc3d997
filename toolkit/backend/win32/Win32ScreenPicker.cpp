/*
 * Picks a colour from a frozen picture of the desktop: the screen is copied into a bitmap, a popup
 * shows it, and the pressed pixel is read from the bitmap, not from the live screen. Start makes
 * the copy and the popup, then stores the state's address in the window so that Proc can route
 * messages to Handle. Handle notes the colour and ends the pick through Finish, which frees
 * everything but only marks the result as ready. The callback runs later, from RunFinished,
 * outside the message handler. Until that call a new Start is refused.
 */
#include <vorn/toolkit/backend/win32/Win32ScreenPicker.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <windowsx.h>

#include <optional>
#include <utility>

namespace vorn {

namespace {

constexpr wchar_t kPickerClass[] = L"vornScreenPicker";

// Takes the wParam of a button message, which tells what is still down after it. With left and
// right both held, releasing left leaves MK_RBUTTON set, so the pick goes on.
bool AnyButton(WPARAM keys)
{
    return (keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
}

} // namespace

struct TWin32ScreenPicker::TImpl {
    HINSTANCE Instance = nullptr;
    bool Registered = false;
    HWND Popup = nullptr;
    HDC Copy = nullptr; // the screen as it was at the start, selected into a memory context
    HBITMAP Bitmap = nullptr, Previous = nullptr;
    int Width = 0, Height = 0;
    bool Pressed = false;
    bool Ending = false; // the popup is going: the capture's loss is ours, not the system's
    // The pick has ended and its callback is still owed; RunFinished clears this.
    bool Finished = false;
    std::optional<TColor> Color;
    TBackend::TScreenColorDone Done;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    // In the copy's pixels, which lie as the popup's client area does.
    std::optional<TColor> PixelAt(int x, int y) const
    {
        // Width and Height are exclusive: in a copy 1920 wide, x = 1919 is the last column. Mouse
        // coordinates are signed, so negative ones are possible.
        if (x < 0 || y < 0 || x >= Width || y >= Height)
            return std::nullopt;
        const COLORREF pixel = GetPixel(Copy, x, y);
        if (pixel == CLR_INVALID)
            return std::nullopt;
        return static_cast<TColor>(pixel & 0xFFFFFF); // 0x00BBGGRR, as the toolkit's colours
    }

    // Every way to end funnels through here, and only the first counts. The result is stored
    // before Release, which leaves Color, Finished and Done alone.
    void Finish(std::optional<TColor> color)
    {
        if (!Popup || Ending)
            return;
        Color = color;
        Finished = true;
        Release();
    }

    // May be called at any stage and repeatedly, since each handle is cleared as it is freed.
    void Release()
    {
        if (Popup) {
            Ending = true;
            // ReleaseCapture sends WM_CAPTURECHANGED while Popup is still set; Ending keeps Finish
            // from taking that for a cancel.
            if (GetCapture() == Popup)
                ReleaseCapture();
            ::DestroyWindow(std::exchange(Popup, nullptr));
            Ending = false;
        }
        if (Copy) {
            // GDI does not delete a bitmap that is selected into a context, so the old one goes
            // back first.
            SelectObject(Copy, Previous);
            DeleteDC(std::exchange(Copy, nullptr));
        }
        if (Bitmap)
            DeleteObject(std::exchange(Bitmap, nullptr));
    }

    // On failure whatever was made stays in the fields, for the caller's Release to free.
    bool CopyScreen(int left, int top)
    {
        HDC screen = GetDC(nullptr);
        if (!screen)
            return false;
        Copy = CreateCompatibleDC(screen);
        // Compatible with the screen, not with the new memory context, whose initial bitmap is
        // monochrome.
        Bitmap = Copy ? CreateCompatibleBitmap(screen, Width, Height) : nullptr;
        bool copied = false;
        if (Bitmap) {
            Previous = static_cast<HBITMAP>(SelectObject(Copy, Bitmap));
            // CAPTUREBLT: layered windows are on the screen as the user sees it.
            copied = BitBlt(Copy, 0, 0, Width, Height, screen, left, top, SRCCOPY | CAPTUREBLT) != 0;
        }
        ReleaseDC(nullptr, screen);
        return copied;
    }
};

LRESULT CALLBACK TWin32ScreenPicker::TImpl::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* impl = reinterpret_cast<TImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // False before Start stores the pointer and once Release has cleared Popup, so late messages
    // of a dying window get default handling.
    if (impl && impl->Popup == hwnd)
        return impl->Handle(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT TWin32ScreenPicker::TImpl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCDESTROY clears Popup, yet the default procedure below still needs the handle.
    HWND hwnd = Popup;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Popup, &paint);
        const RECT& r = paint.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, Copy, r.left, r.top, SRCCOPY);
        EndPaint(Popup, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the copy covers every pixel
    case WM_SETCURSOR:
        ::SetCursor(LoadCursorW(nullptr, IDC_CROSS));
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // The first press reads; the pick ends at the release, which then reaches no other window.
        if (!std::exchange(Pressed, true))
            Color = PixelAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // Pressed filters out the release of a button that was already down when the popup
        // appeared.
        if (Pressed && !AnyButton(wParam))
            Finish(Color);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            Finish(std::nullopt);
        return 0;
    case WM_CHAR:
    case WM_KEYUP:
        return 0;
    case WM_NCDESTROY: // with its owner, not by us: the pick is over
        if (!Ending) {
            // Cleared first, so that Release does not destroy a window already being destroyed.
            Popup = nullptr;
            Color.reset();
            Finished = true;
            Release();
        }
        break;
    case WM_CAPTURECHANGED: // the system took it (a task switch, a secure desktop)
    case WM_CANCELMODE:
    case WM_CLOSE:
        Finish(std::nullopt);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TWin32ScreenPicker::TWin32ScreenPicker(void* instance)
    : m_impl(std::make_unique<TImpl>())
{
    m_impl->Instance = static_cast<HINSTANCE>(instance);
}

TWin32ScreenPicker::~TWin32ScreenPicker()
{
    // The window must go before its class can be unregistered. A callback still waiting is
    // dropped, not run.
    m_impl->Release();
    if (m_impl->Registered)
        UnregisterClassW(kPickerClass, m_impl->Instance);
}

bool TWin32ScreenPicker::Start(TBackend::TScreenColorDone done, void* owner)
{
    TImpl& s = *m_impl;
    if (s.Popup || s.Finished)
        return false;
    if (!s.Registered) {
        WNDCLASSEXW cls {};
        cls.cbSize = sizeof cls;
        cls.lpfnWndProc = TImpl::Proc;
        cls.hInstance = s.Instance;
        cls.hCursor = LoadCursorW(nullptr, IDC_CROSS);
        cls.lpszClassName = kPickerClass;
        s.Registered = RegisterClassExW(&cls) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        if (!s.Registered)
            return false;
    }
    // The origin may be negative: with left = -1920, screen x = -1900 is x = 20 in both the copy
    // and the popup.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    s.Width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    s.Height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (s.Width <= 0 || s.Height <= 0 || !s.CopyScreen(left, top)) {
        s.Release();
        return false;
    }
    // Served from here on; what comes while it is created is the default procedure's.
    s.Popup = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPickerClass, L"", WS_POPUP, left, top,
        s.Width, s.Height, static_cast<HWND>(owner), nullptr, s.Instance, nullptr);
    if (!s.Popup) {
        s.Release();
        return false;
    }
    SetWindowLongPtrW(s.Popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&s));
    // Set before the window is shown, because the calls below can deliver messages to Handle at
    // once.
    s.Pressed = false;
    s.Color.reset();
    s.Done = std::move(done);
    ::ShowWindow(s.Popup, SW_SHOW);
    UpdateWindow(s.Popup);
    SetForegroundWindow(s.Popup);
    SetFocus(s.Popup);
    SetCapture(s.Popup);
    // Ended already while it was shown (the system cancelled it): `done` runs as for any end.
    if (s.Finished)
        return true;
    // Without the capture, presses could go elsewhere. Done is dropped, so a false return never
    // leads to a callback.
    if (GetCapture() != s.Popup) {
        s.Release();
        s.Done = nullptr;
        return false;
    }
    return true;
}

bool TWin32ScreenPicker::RunFinished()
{
    TImpl& s = *m_impl;
    if (!s.Finished)
        return false;
    // All state is reset before the call, so the callback may itself start another pick.
    s.Finished = false;
    const std::optional<TColor> color = std::exchange(s.Color, std::nullopt);
    if (auto done = std::exchange(s.Done, nullptr))
        done(color);
    return true;
}

// Already null when a pick has ended, even if its callback has not run yet.
void* TWin32ScreenPicker::Window() const
{
    return m_impl->Popup;
}

} // namespace vorn
