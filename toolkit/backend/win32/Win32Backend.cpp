/*
 * Runs the toolkit's windows on Win32: messages become TBackendEvent entries in one queue, and
 * pictures go from a framebuffer in memory to the screen. WaitEvent pumps the thread's messages;
 * WindowProc finds the window by its handle and passes the message to Handle, which updates the
 * window's state and queues events. The layer draws into the pixels Surface gives, and Present or
 * a later WM_PAINT copies them out. Calls such as SetClientSize can run Handle before they return.
 * Windows delivers messages to the creating thread, so one thread must both open windows and wait
 * for events.
 */
#include <vorn/toolkit/backend/win32/Win32Backend.h>

#include <vorn/toolkit/backend/input/ClickCounter.h>
#include <vorn/toolkit/backend/win32/Win32Clipboard.h>
#include <vorn/toolkit/backend/win32/Win32ScreenPicker.h>
#include <vorn/toolkit/base/Scale.h>
#include <vorn/toolkit/base/SysUtils.h>
#include <vorn/toolkit/text/Utf16.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#ifndef UNICODE
#define UNICODE // the cursor names as wide strings
#endif
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace vorn {

namespace {

constexpr wchar_t kClassName[] = L"vornWindow";
constexpr double kStandardDpi = 96.0;

// Present since Windows 10 (1607); looked up, so that an older system still starts at scale 1.
using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TGetDpiForSystem = UINT(WINAPI*)();

// Null when user32.dll does not export `name`, so a pointer got here is tested before it is
// called.
template <class F> F User32Function(const char* name)
{
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// Windows handles carry 32 significant bits, so an int holds one; going through intptr_t extends
// the sign, and -1 becomes INVALID_HANDLE_VALUE.
HANDLE HandleOf(int descriptor)
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(descriptor));
}

// A hint's window: no frame, no task bar button, above the others, never activated.
constexpr DWORD kPopupStyle = WS_POPUP;
constexpr DWORD kPopupExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;

// A fixed-size window loses the sizing border and the maximize box but keeps its caption, system
// menu and minimize box.
DWORD StyleOf(bool resizable)
{
    return resizable ? WS_OVERLAPPEDWINDOW : (WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX));
}

// GetKeyState sets the high bit for a held key, which makes the SHORT negative. It answers as of
// the message last taken from the queue, so the state fits the event being built.
TShiftState KeyboardShift()
{
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    return shift;
}

// Mouse messages carry the buttons in `keys` but have no flag for Alt, so the modifiers are read
// from the keyboard state.
TShiftState MouseShift(WPARAM keys)
{
    TShiftState shift = KeyboardShift();
    if (keys & MK_LBUTTON)
        shift |= ssLeft;
    if (keys & MK_RBUTTON)
        shift |= ssRight;
    if (keys & MK_MBUTTON)
        shift |= ssMiddle;
    return shift;
}

// The system cursor for a toolkit one; a cursor without a case here shows as the arrow.
LPCWSTR CursorName(TCursor cursor)
{
    switch (cursor) {
    case TCursor::crIBeam:
        return IDC_IBEAM;
    case TCursor::crHandPoint:
        return IDC_HAND;
    default:
        return IDC_ARROW;
    }
}

// The icon from pixels as the window shows them: 0xAARRGGBB rows, top-down.
HICON IconOfPixels(const uint32_t* pixels, int size)
{
    BITMAPV5HEADER header {};
    header.bV5Size = sizeof header;
    header.bV5Width = size;
    // A negative height makes the bitmap's rows run top-down, in the order of `pixels`; a positive
    // one would turn the icon upside down.
    header.bV5Height = -size;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    // The masks below spell out where each channel lies, alpha included, so the copied pixels need
    // no conversion.
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color
        = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!color)
        return nullptr;
    // `pixels` must hold size * size values with no padding between rows.
    std::copy(
        pixels, pixels + static_cast<size_t>(size) * static_cast<size_t>(size), static_cast<uint32_t*>(bits));
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info {};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = color;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it
    // succeeded; the icon returned is the caller's to destroy.
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

// What the backend keeps of one window. Pixels holds Width * Height values and Info describes them
// to GDI; Reallocate changes the four together. Hwnd turns null when Windows destroys the window
// along with its owner, while the entry stays until the toolkit's own DestroyWindow.
struct TWindow {
    HWND Hwnd = nullptr;
    DWORD Style = 0, ExStyle = 0;
    bool Popup = false; // a TWindowRole::Tooltip, owned by the window it belongs to
    bool Resizable = true;
    std::vector<uint32_t> Pixels;
    int Width = 0, Height = 0;
    BITMAPINFO Info {};
    bool Drawn = false; // the toolkit has presented once: before that, a paint shows nothing
    HICON BigIcon = nullptr, SmallIcon = nullptr;
    HCURSOR Cursor = nullptr;
    int WheelY = 0, WheelX = 0; // rotation short of a notch, kept for the next message
    // The first half of a character outside the basic plane, until WM_CHAR brings the second; 0
    // when none waits.
    char16_t HighSurrogate = 0;
    // A leave request is spent by one WM_MOUSELEAVE, so this tells whether the next move has to
    // ask again.
    bool TrackingLeave = false;
    TShiftState Buttons = 0; // held, as the toolkit was told
    // The pointer's last known place in client coordinates, used for the releases CaptureLost
    // makes up.
    int LastX = 0, LastY = 0;
    double Scale = 1.0;
};

} // namespace

// The state behind the backend. Windows is keyed by the toolkit's ids and Ids leads from a handle
// back to one; a handle missing from Ids gets only the default handling. Windows is a std::map, so
// a TWindow& stays valid while other windows are opened or closed.
struct TWin32Backend::TImpl {
    HINSTANCE Instance = GetModuleHandleW(nullptr);
    std::map<int, TWindow> Windows;
    std::map<HWND, int> Ids;
    // Counts from 1, which leaves 0 free: WindowScale takes it as no window in particular.
    int NextId = 1;
    std::deque<TBackendEvent> Queue;
    // Callbacks by descriptor, run by WaitEvent when the handle is signalled.
    std::map<int, std::function<void()>> Watched;
    TClickCounter Clicks;
    // Read once, at construction; while it has a value, the DPI plays no part in ScaleOf.
    const std::optional<double> ScaleOverride = vorn::ScaleOverride();
    TGetDpiForWindow DpiForWindow = User32Function<TGetDpiForWindow>("GetDpiForWindow");
    TGetDpiForSystem DpiForSystem = User32Function<TGetDpiForSystem>("GetDpiForSystem");
    TWin32ScreenPicker Picker { Instance };

    // Throws for an unknown id. DestroyWindow, CaptureMouse, MovePopup and ClientOrigin look the
    // id up themselves instead, since they accept one that is gone.
    TWindow& At(int window)
    {
        const auto it = Windows.find(window);
        if (it == Windows.end())
            throw Exception("no window " + std::to_string(window));
        return it->second;
    }

    // The override comes first, then the window's DPI, then the system's, then 1.0. A null `hwnd`
    // or a system without GetDpiForWindow goes on to the system's DPI.
    double ScaleOf(HWND hwnd) const
    {
        if (ScaleOverride)
            return *ScaleOverride;
        const UINT dpi = hwnd && DpiForWindow ? DpiForWindow(hwnd) : DpiForSystem ? DpiForSystem() : 0;
        return dpi ? ClampScale(ScaleOfDpi(dpi)) : 1.0;
    }

    void Push(TBackendEvent event) { Queue.push_back(std::move(event)); }

    // The program's icon resource at the two sizes the system shows at the window's scale, else
    // the pixels given; the icons they replace are destroyed once the window holds the new ones.
    void SetIcons(TWindow& w, const uint32_t* pixels, int size)
    {
        // GetSystemMetrics answers for the system's scale, so a metric is divided by that and
        // multiplied by the window's: 32 at system scale 1 and window scale 1.5 gives 48.5 after
        // the added half, cut to 48.
        const double system = DpiForSystem ? ScaleOfDpi(DpiForSystem()) : 1.0;
        const auto scaled = [&](int metric) {
            return std::max(1, static_cast<int>(GetSystemMetrics(metric) * w.Scale / system + 0.5));
        };
        const int big = scaled(SM_CXICON), small = scaled(SM_CXSMICON);
        // Loaded without LR_SHARED, so these icons belong to the window and have to be destroyed
        // with DestroyIcon.
        HICON bigIcon
            = static_cast<HICON>(LoadImageW(Instance, MAKEINTRESOURCEW(1), IMAGE_ICON, big, big, 0));
        HICON smallIcon
            = static_cast<HICON>(LoadImageW(Instance, MAKEINTRESOURCEW(1), IMAGE_ICON, small, small, 0));
        // The pixels serve only where the resource gave no big icon, and at their own size, not
        // the scaled one.
        if (!bigIcon && pixels && size > 0)
            bigIcon = IconOfPixels(pixels, size);
        // With nothing new to show, the icons the window has stay in place.
        if (!bigIcon && !smallIcon)
            return;
        SendMessageW(w.Hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
        // Without a small icon the big one is shown in both places. SmallIcon still stays null
        // then, so the shared handle is destroyed once, not twice.
        SendMessageW(
            w.Hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon ? smallIcon : bigIcon));
        for (HICON old : { w.BigIcon, w.SmallIcon })
            if (old)
                DestroyIcon(old);
        w.BigIcon = bigIcon;
        w.SmallIcon = smallIcon;
    }

    // Gives the window a zeroed framebuffer of the new size, at least 1 by 1. The pixel memory may
    // move, so a TSurface taken before this must not be drawn into afterwards. Rows of 32-bit
    // pixels need no padding, which is why the stride can equal the width.
    void Reallocate(TWindow& w, int width, int height)
    {
        w.Width = std::max(width, 1);
        w.Height = std::max(height, 1);
        w.Pixels.assign(static_cast<size_t>(w.Width) * static_cast<size_t>(w.Height), 0);
        BITMAPINFOHEADER& h = w.Info.bmiHeader;
        h.biSize = sizeof h;
        h.biWidth = w.Width;
        h.biHeight = -w.Height; // top-down rows, as the framebuffer's
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB; // 0x00RRGGBB read as little-endian B, G, R, x
    }

    // Copies `r`, in client coordinates, to the same place on `dc`, cut to the framebuffer;
    // nothing is drawn if nothing is left. In a buffer 100 rows high, rows 10 to 30 are passed
    // with a source y of 100 - 30 = 70.
    void Blit(HDC dc, const TWindow& w, const RECT& r) const
    {
        const LONG left = std::max<LONG>(r.left, 0), top = std::max<LONG>(r.top, 0);
        const LONG right = std::min<LONG>(r.right, w.Width), bottom = std::min<LONG>(r.bottom, w.Height);
        if (right <= left || bottom <= top)
            return;
        // The whole framebuffer is handed over and the rectangle picked from it. The source's y
        // counts from the bitmap's lower-left corner even when its rows are stored top-down.
        SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(right - left), static_cast<DWORD>(bottom - top),
            left, w.Height - bottom, 0, static_cast<UINT>(w.Height), w.Pixels.data(), &w.Info,
            DIB_RGB_COLORS);
    }

    // The GET_X_LPARAM and GET_Y_LPARAM macros keep the sign: with the mouse captured, the pointer
    // can be left of or above the client area, and LOWORD would turn -1 into 65535.
    TBackendEvent MouseEvent(TEventKind kind, int id, LPARAM lParam, WPARAM wParam) const
    {
        TBackendEvent e;
        e.Kind = kind;
        e.Window = id;
        e.X = GET_X_LPARAM(lParam);
        e.Y = GET_Y_LPARAM(lParam);
        e.Shift = MouseShift(wParam);
        return e;
    }

    // Turns a press or release into one event and keeps Buttons in step with what the toolkit was
    // told, which CaptureLost depends on. It does not capture the mouse; that is left to
    // CaptureMouse.
    void Button(int id, TWindow& w, UINT message, WPARAM wParam, LPARAM lParam)
    {
        TMouseButton button = TMouseButton::mbLeft;
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP)
            button = TMouseButton::mbRight;
        else if (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP)
            button = TMouseButton::mbMiddle;
        const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
        TBackendEvent e = MouseEvent(down ? TEventKind::MouseDown : TEventKind::MouseUp, id, lParam, wParam);
        e.Button = button;
        w.LastX = e.X;
        w.LastY = e.Y;
        if (down) {
            // Presses are counted here by the toolkit's rule, in screen coordinates, with the
            // message's own time; the class has no CS_DBLCLKS, so no press comes as a double click.
            POINT screen { e.X, e.Y };
            // `screen` starts as client coordinates and is converted in place; the event keeps the
            // client ones.
            ClientToScreen(w.Hwnd, &screen);
            e.Clicks = Clicks.Press(
                static_cast<int>(button), screen.x, screen.y, static_cast<uint32_t>(GetMessageTime()));
            w.Buttons |= ButtonFlag(button);
        } else {
            w.Buttons &= static_cast<TShiftState>(~ButtonFlag(button));
        }
        Push(std::move(e));
    }

    // The capture went to another window (or the system took it) while buttons were held: the
    // toolkit is told they came up where the pointer was last, so nothing stays pressed.
    void CaptureLost(int id, TWindow& w, HWND taker)
    {
        // Nothing to make up when the window takes the capture from itself or no button is held.
        // After an ordinary release, Button has already cleared the flag, so the ReleaseCapture
        // that follows ends here.
        if (taker == w.Hwnd || !w.Buttons)
            return;
        for (const TMouseButton button :
            { TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle }) {
            if (!(w.Buttons & ButtonFlag(button)))
                continue;
            TBackendEvent e;
            e.Kind = TEventKind::MouseUp;
            e.Window = id;
            e.Button = button;
            e.X = w.LastX;
            e.Y = w.LastY;
            e.Shift = KeyboardShift();
            Push(std::move(e));
        }
        // Cleared so that another WM_CAPTURECHANGED does not send the same releases again.
        w.Buttons = 0;
    }

    // Adds up rotation until it makes whole notches, so finely stepped wheels scroll too. With
    // WHEEL_DELTA at 120, three messages of 50 give 50, 100, then 150: one notch is sent and 30 is
    // kept. Division cuts toward zero, so -150 likewise gives -1 and keeps -30.
    void Wheel(int id, TWindow& w, bool vertical, WPARAM wParam, LPARAM lParam)
    {
        int& rest = vertical ? w.WheelY : w.WheelX;
        rest += GET_WHEEL_DELTA_WPARAM(wParam);
        const int notches = rest / WHEEL_DELTA;
        if (notches == 0)
            return;
        rest -= notches * WHEEL_DELTA;
        POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }; // on the screen
        ScreenToClient(w.Hwnd, &at);
        // A wheel event's X or Y holds the notches, not a position; the pointer's place goes only
        // into LastX and LastY.
        TBackendEvent e;
        e.Kind = TEventKind::Wheel;
        e.Window = id;
        e.Shift = MouseShift(GET_KEYSTATE_WPARAM(wParam));
        (vertical ? e.Y : e.X) = notches;
        w.LastX = at.x;
        w.LastY = at.y;
        Push(std::move(e));
    }

    // Joins the UTF-16 units of WM_CHAR into code points and queues one Text event for each
    // printable one. For D83D then DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    void Character(int id, TWindow& w, WPARAM wParam)
    {
        const auto unit = static_cast<char16_t>(wParam);
        char32_t ch = unit;
        if (unit >= 0xD800 && unit < 0xDC00) {
            w.HighSurrogate = unit; // the low half follows in the next WM_CHAR
            return;
        }
        if (unit >= 0xDC00 && unit < 0xE000) {
            // Taken and cleared in one step, so one high half cannot pair with two low ones.
            const char16_t high = std::exchange(w.HighSurrogate, char16_t { 0 });
            if (!high)
                return; // a low half alone is no character
            ch = 0x10000 + ((char32_t { high } - 0xD800) << 10) + (char32_t { unit } - 0xDC00);
        }
        // An ordinary unit ends a pair left open: the waiting high half is dropped.
        w.HighSurrogate = 0;
        // Control characters are keys (Return, Tab, Ctrl+A), not text.
        if (ch < 0x20 || ch == 0x7F)
            return;
        TBackendEvent e;
        e.Kind = TEventKind::Text;
        e.Window = id;
        e.Text = std::u32string(1, ch);
        Push(std::move(e));
    }

    LRESULT Handle(int id, TWindow& w, UINT message, WPARAM wParam, LPARAM lParam);
};

namespace {

// Leads from a handle to its TImpl and window. CreateWindowExW sends messages before OpenWindow
// has entered the handle in Ids, and DestroyWindow takes it out before the window goes; messages
// at both times get the default handling.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // `lpCreateParams` is the TImpl that OpenWindow gives CreateWindowExW. Messages sent
        // before this one find a null pointer and go to DefWindowProcW.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* impl = reinterpret_cast<TWin32Backend::TImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (impl) {
        const auto id = impl->Ids.find(hwnd);
        if (id != impl->Ids.end())
            return impl->Handle(id->second, impl->Windows.at(id->second), message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

// A case that returns has dealt with the message; one that breaks still lets DefWindowProcW act on
// it. `e` starts with only the window set, and nothing is queued unless a case pushes it.
LRESULT TWin32Backend::TImpl::Handle(int id, TWindow& w, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = w.Hwnd;
    TBackendEvent e;
    e.Window = id;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even with nothing to show: they mark the area as painted,
        // and without that Windows would keep sending WM_PAINT.
        HDC dc = BeginPaint(hwnd, &paint);
        if (w.Drawn)
            Blit(dc, w, paint.rcPaint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // every pixel comes from the framebuffer
    case WM_MOUSEACTIVATE:
        if (w.Popup)
            return MA_NOACTIVATE; // a click on a hint leaves the focus where it is
        break;
    case WM_NCDESTROY:
        // Gone with its owner: nothing may reach the handle, which Windows may give another window.
        Ids.erase(hwnd);
        // The entry in Windows stays, so the id is still known; the methods that test Hwnd then do
        // nothing or give no value.
        w.Hwnd = nullptr;
        break;
    case WM_SIZE:
        // A minimized window reports a client area of 0 by 0; skipping it keeps the framebuffer
        // and its picture for the restore.
        if (wParam == SIZE_MINIMIZED)
            return 0;
        // The same size again, as after a restore, keeps the picture and sends no Resize.
        if (LOWORD(lParam) != w.Width || HIWORD(lParam) != w.Height) {
            Reallocate(w, LOWORD(lParam), HIWORD(lParam));
            w.Drawn = false; // the new framebuffer is blank until the toolkit draws it
            e.Kind = TEventKind::Resize;
            e.Width = w.Width;
            e.Height = w.Height;
            Push(std::move(e));
        }
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // The smallest outer size is a client area of one pixel plus the frame this style puts
        // around it.
        RECT one { 0, 0, 1, 1 };
        AdjustWindowRectEx(&one, w.Style, FALSE, w.ExStyle);
        limits->ptMinTrackSize = { one.right - one.left, one.bottom - one.top };
        if (!w.Resizable) {
            RECT now;
            GetWindowRect(hwnd, &now);
            limits->ptMinTrackSize = limits->ptMaxTrackSize = { now.right - now.left, now.bottom - now.top };
        }
        return 0;
    }
    case WM_DPICHANGED: {
        // The window goes where Windows suggests; its size is the form's to ask for once it has
        // the new scale (ScaleChanged), so that its logical size stays.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(
            hwnd, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The exchange stores the new scale and hands back the old one to compare. With a scale
        // override both are equal and no event is sent.
        if (const double scale = ScaleOf(hwnd); scale != std::exchange(w.Scale, scale)) {
            e.Kind = TEventKind::ScaleChanged;
            Push(std::move(e));
        }
        return 0;
    }
    // Only passes the wish on. DefWindowProcW would destroy the window at once; here it stays
    // until the toolkit calls DestroyWindow.
    case WM_CLOSE:
        e.Kind = TEventKind::Close;
        Push(std::move(e));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        e.Kind = message == WM_SETFOCUS ? TEventKind::FocusGained : TEventKind::FocusLost;
        Push(std::move(e));
        return 0;
    case WM_SETCURSOR:
        // Over the frame, the default handling picks the cursor, such as the sizing arrows on a
        // border.
        if (LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(w.Cursor ? w.Cursor : LoadCursorW(nullptr, IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
        // Windows sends WM_MOUSELEAVE only when asked. If asking fails, the flag stays false and
        // the next move tries again.
        if (!w.TrackingLeave) {
            TRACKMOUSEEVENT track { sizeof track, TME_LEAVE, hwnd, 0 };
            w.TrackingLeave = TrackMouseEvent(&track) != 0;
        }
        e = MouseEvent(TEventKind::MouseMove, id, lParam, wParam);
        w.LastX = e.X;
        w.LastY = e.Y;
        Push(std::move(e));
        return 0;
    case WM_MOUSELEAVE:
        w.TrackingLeave = false;
        e.Kind = TEventKind::MouseLeave;
        Push(std::move(e));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        Button(id, w, message, wParam, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        CaptureLost(id, w, reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        Wheel(id, w, message == WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        e.Kind = down ? TEventKind::KeyDown : TEventKind::KeyUp;
        // The toolkit's key codes are the virtual keys.
        e.Key = static_cast<TKey>(wParam & 0xFFFF);
        e.Shift = KeyboardShift();
        // Bit 30 of a key-down message tells that the key was already down, which marks
        // auto-repeat. It is also set in every key-up message, hence the test of `down`.
        e.Repeat = down && (lParam & (LPARAM { 1 } << 30)) != 0;
        Push(std::move(e));
        // The system's own keys stay its: Alt+F4 closes, Alt+Space opens the window menu.
        if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)
            break;
        return 0;
    }
    case WM_CHAR:
        Character(id, w, wParam);
        return 0;
    case WM_SYSCHAR:
        return 0; // no menu bar to pick from: nor a beep for trying
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TWin32Backend::TWin32Backend()
    : m_impl(std::make_unique<TImpl>())
{
    WNDCLASSEXW cls {};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = WindowProc;
    cls.hInstance = m_impl->Instance;
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon resource, where it has one (its first, as the shell shows it).
    cls.hIcon = LoadIconW(m_impl->Instance, MAKEINTRESOURCEW(1));
    cls.lpszClassName = kClassName;
    // A class already registered is no failure: a second backend in the same module can use it.
    if (!RegisterClassExW(&cls) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Exception("cannot register the window class (error " + std::to_string(GetLastError()) + ")");
}

// The windows go first, because Windows does not unregister a class that still has some. Each
// DestroyWindow erases its entry, so the loop starts from begin() again until the map is empty.
TWin32Backend::~TWin32Backend()
{
    while (!m_impl->Windows.empty())
        DestroyWindow(m_impl->Windows.begin()->first);
    UnregisterClassW(kClassName, m_impl->Instance);
}

// Creates the window hidden, since neither style has WS_VISIBLE; ShowWindow makes it appear. Width
// and Height are the client area's, and an ordinary window's Left and Top count from the work
// area's corner.
int TWin32Backend::OpenWindow(const TWindowParams& params)
{
    TImpl& impl = *m_impl;
    const int id = impl.NextId++;
    TWindow& w = impl.Windows[id];
    w.Resizable = params.Resizable;
    w.Style = StyleOf(params.Resizable);
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    POINT at { work.left + params.Left, work.top + params.Top };
    HWND owner = nullptr;
    if (params.Role == TWindowRole::Tooltip) {
        w.Popup = true;
        w.Style = kPopupStyle;
        w.ExStyle = kPopupExStyle;
        // Owned by its parent (above it, gone with it), placed in its parent's client area.
        const auto parent = impl.Windows.find(params.Parent);
        // With an unknown parent there is no owner, and Left and Top are then taken as screen
        // coordinates.
        owner = parent == impl.Windows.end() ? nullptr : parent->second.Hwnd;
        at = { params.Left, params.Top };
        if (owner)
            ClientToScreen(owner, &at);
    }
    // CreateWindowExW wants the outer size, so the frame is added around the client size asked
    // for.
    RECT outer { 0, 0, std::max(params.Width, 1), std::max(params.Height, 1) };
    AdjustWindowRectEx(&outer, w.Style, FALSE, w.ExStyle);
    const std::u16string title = ToUtf16(params.Title);
    impl.Reallocate(w, params.Width, params.Height);
    HWND hwnd = CreateWindowExW(w.ExStyle, kClassName, reinterpret_cast<LPCWSTR>(title.c_str()), w.Style,
        at.x, at.y, outer.right - outer.left, outer.bottom - outer.top, owner, nullptr, impl.Instance, &impl);
    // A failed open leaves no entry behind; its id is not given out again.
    if (!hwnd) {
        impl.Windows.erase(id);
        throw Exception("cannot create a window (error " + std::to_string(GetLastError()) + ")");
    }
    w.Hwnd = hwnd;
    // From here on WindowProc finds the window, and its messages reach Handle.
    impl.Ids[hwnd] = id;
    // Needs the handle, as the DPI depends on the monitor the window landed on; it must also come
    // before SetIcons, which sizes the icons by Scale.
    w.Scale = impl.ScaleOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    // Windows may have granted another size, and the WM_SIZE sent during creation did not reach
    // Handle. The framebuffer is matched here, with no Resize event queued.
    if (client.right != w.Width || client.bottom != w.Height)
        impl.Reallocate(w, client.right, client.bottom);
    if (w.Popup)
        return id; // no icon of its own: it shows in no task bar and has no title bar
    impl.SetIcons(w, params.IconPixels, params.IconSize);
    return id;
}

// Does nothing for a hint. As in SetIcons, the program's icon resource wins over `pixels`.
void TWin32Backend::SetIcon(int window, const uint32_t* pixels, int size)
{
    TWindow& w = m_impl->At(window);
    if (!w.Popup)
        m_impl->SetIcons(w, pixels, size);
}

// An unknown id is ignored. Hints owned by the window are destroyed with it by Windows; their own
// WM_NCDESTROY clears their Hwnd, and their entries wait for their own call.
void TWin32Backend::DestroyWindow(int window)
{
    const auto it = m_impl->Windows.find(window);
    if (it == m_impl->Windows.end())
        return;
    TWindow& w = it->second;
    // Taken out first, so that the messages sent during destruction, such as a loss of focus,
    // queue no events for this id.
    m_impl->Ids.erase(w.Hwnd);
    ::DestroyWindow(w.Hwnd);
    // Only after the window is gone, since it shows these icons until then.
    for (HICON icon : { w.BigIcon, w.SmallIcon })
        if (icon)
            DestroyIcon(icon);
    m_impl->Windows.erase(it);
    // Events still waiting are dropped, so WaitEvent does not hand out one for an id that is no
    // longer known.
    std::erase_if(m_impl->Queue, [window](const TBackendEvent& e) { return e.Window == window; });
}

void TWin32Backend::ShowWindow(int window, bool visible)
{
    const TWindow& w = m_impl->At(window);
    ::ShowWindow(w.Hwnd, !visible ? SW_HIDE : w.Popup ? SW_SHOWNOACTIVATE : SW_SHOW);
}

void TWin32Backend::SetWindowTitle(int window, const std::string& title)
{
    // The converted string is a temporary that lives until the end of this statement, long enough
    // for the call.
    SetWindowTextW(m_impl->At(window).Hwnd, reinterpret_cast<LPCWSTR>(ToUtf16(title).c_str()));
}

// Puts the frame around an empty rectangle and reads the widths off it: -8, -31, 8, 8 becomes 8,
// 31, 8, 8.
TRect TWin32Backend::FrameExtents(int window)
{
    const TWindow& w = m_impl->At(window);
    RECT frame { 0, 0, 0, 0 };
    AdjustWindowRectEx(&frame, w.Style, FALSE, w.ExStyle);
    return { -frame.left, -frame.top, frame.right, frame.bottom };
}

// The framebuffer is not changed here but in WM_SIZE, which Windows sends while SetWindowPos runs.
// Take the Surface again after this call.
void TWin32Backend::SetClientSize(int window, int width, int height)
{
    const TWindow& w = m_impl->At(window);
    RECT outer { 0, 0, std::max(width, 1), std::max(height, 1) };
    AdjustWindowRectEx(&outer, w.Style, FALSE, w.ExStyle);
    SetWindowPos(w.Hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The framebuffer's size, which stays at its last value while the window is minimized.
TSize TWin32Backend::ClientSize(int window)
{
    const TWindow& w = m_impl->At(window);
    return { w.Width, w.Height };
}

double TWin32Backend::WindowScale(int window)
{
    if (window == 0)
        return m_impl->ScaleOf(nullptr);
    return m_impl->At(window).Scale;
}

// Stride counts pixels, not bytes. The pointer holds until the next Reallocate, so a surface
// should not be kept across WaitEvent or SetClientSize.
TSurface TWin32Backend::Surface(int window)
{
    TWindow& w = m_impl->At(window);
    TSurface surface;
    surface.Width = w.Width;
    surface.Height = w.Height;
    surface.Stride = w.Width;
    surface.Pixels = w.Pixels.data();
    return surface;
}

void TWin32Backend::Present(int window, std::span<const TRect> rects)
{
    TWindow& w = m_impl->At(window);
    // Set even for a hidden window, so the WM_PAINT that comes when it is shown finds a picture to
    // copy. WM_SIZE resets it, which makes the first Present after a resize repaint everything.
    const bool first = !std::exchange(w.Drawn, true);
    if (!w.Hwnd || !IsWindowVisible(w.Hwnd))
        return;
    if (first) {
        // A paint that came before the first picture drew nothing: the whole window now.
        InvalidateRect(w.Hwnd, nullptr, FALSE);
        // Sends WM_PAINT now instead of when the queue runs empty, so the picture is on the screen
        // when Present returns.
        UpdateWindow(w.Hwnd);
        return;
    }
    // Later pictures are copied straight to the window, outside WM_PAINT; Blit cuts each rectangle
    // to the framebuffer.
    HDC dc = GetDC(w.Hwnd);
    for (const TRect& r : rects)
        m_impl->Blit(dc, w, RECT { r.Left, r.Top, r.Right, r.Bottom });
    ReleaseDC(w.Hwnd, dc);
}

// Returns one event, or false on timeout or a failed wait. A default-made event with true means a
// callback ran, so the caller gets a turn without a window event. A negative `timeoutMs` waits
// without limit; 0 only looks.
bool TWin32Backend::WaitEvent(TBackendEvent& event, int timeoutMs)
{
    TImpl& impl = *m_impl;
    // Fixed once, so messages that yield no event do not lengthen the wait.
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        MSG msg;
        // Pumping stops as soon as a message has queued something; events left from the last call
        // go out before new messages are read.
        while (impl.Queue.empty() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A request to quit becomes a Close for each open window, leaving the decision to the
            // toolkit.
            if (msg.message == WM_QUIT) {
                for (const auto& [id, w] : impl.Windows) {
                    TBackendEvent close;
                    close.Kind = TEventKind::Close;
                    close.Window = id;
                    impl.Push(std::move(close));
                }
                break;
            }
            TranslateMessage(&msg); // WM_CHAR from keys, dead keys composed
            DispatchMessageW(&msg);
        }
        if (!impl.Queue.empty()) {
            event = std::move(impl.Queue.front());
            impl.Queue.pop_front();
            return true;
        }
        if (impl.Picker.RunFinished()) { // its popup is gone; the loop paints what the callback changed
            event = TBackendEvent {};
            return true;
        }
        // The two lists run in parallel: the index the wait returns finds the descriptor in `ids`.
        std::vector<HANDLE> handles;
        std::vector<int> ids;
        for (const auto& entry : impl.Watched) {
            // The wait keeps one of its MAXIMUM_WAIT_OBJECTS places for messages; WatchDescriptor
            // holds to the same limit.
            if (handles.size() == MAXIMUM_WAIT_OBJECTS - 1)
                break;
            handles.push_back(HandleOf(entry.first));
            ids.push_back(entry.first);
        }
        DWORD wait = INFINITE;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // Held at 0 once the deadline has passed: a negative count cast to DWORD would be a
            // huge wait, and -1 would be INFINITE.
            wait = static_cast<DWORD>(std::max<int64_t>(left.count(), 0));
        }
        // MWMO_INPUTAVAILABLE also wakes for input already seen but not removed from the queue;
        // without it, the wait could sleep while messages lie there.
        const DWORD result = MsgWaitForMultipleObjectsEx(
            static_cast<DWORD>(handles.size()), handles.data(), wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // A result below the count is a signalled handle, the lowest if several are. A result
        // equal to the count means messages, and the loop goes round to pump them.
        if (result < WAIT_OBJECT_0 + handles.size()) {
            const auto it = impl.Watched.find(ids[result - WAIT_OBJECT_0]);
            if (it != impl.Watched.end()) {
                const auto ready = it->second; // a copy: ready may unwatch itself
                ready();
            }
            event = TBackendEvent {};
            return true;
        }
        if (result == WAIT_TIMEOUT || result == WAIT_FAILED)
            return false;
    }
}

// A window that is gone is ignored. The capture is released only if this window holds it, so
// another's is not taken away. Releasing with a button held makes CaptureLost report it as up.
void TWin32Backend::CaptureMouse(int window, bool on)
{
    const auto it = m_impl->Windows.find(window);
    if (it == m_impl->Windows.end() || !it->second.Hwnd)
        return;
    if (on)
        SetCapture(it->second.Hwnd);
    else if (GetCapture() == it->second.Hwnd)
        ReleaseCapture();
}

void TWin32Backend::SetCursor(int window, TCursor cursor)
{
    TWindow& w = m_impl->At(window);
    w.Cursor = LoadCursorW(nullptr, CursorName(cursor));
    // Windows asks for the cursor when the mouse moves; setting it here changes it under a pointer
    // at rest, provided that it is over this window.
    POINT at;
    if (GetCursorPos(&at) && WindowFromPoint(at) == w.Hwnd)
        ::SetCursor(w.Cursor);
}

std::string TWin32Backend::ClipboardText()
{
    // The window with the lowest id stands for the program, or a null handle when none is open.
    const auto first = m_impl->Windows.begin();
    return ReadClipboardText(first == m_impl->Windows.end() ? nullptr : first->second.Hwnd);
}

void TWin32Backend::SetClipboardText(const std::string& text)
{
    const auto first = m_impl->Windows.begin();
    WriteClipboardText(first == m_impl->Windows.end() ? nullptr : first->second.Hwnd, text);
}

bool TWin32Backend::WatchDescriptor(int handle, std::function<void()> ready)
{
    // Refuses 0, -1 and an empty callback, and holds the number to what one wait can take.
    // Watching a handle again replaces its callback.
    if (handle == -1 || handle == 0 || !ready || m_impl->Watched.size() >= MAXIMUM_WAIT_OBJECTS - 1)
        return false;
    m_impl->Watched[handle] = std::move(ready);
    return true;
}

void TWin32Backend::UnwatchDescriptor(int handle)
{
    m_impl->Watched.erase(handle);
}

int TWin32Backend::HoverDelayMs()
{
    UINT ms = 0;
    // An unreadable or zero setting falls back to the base class's delay.
    if (!SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &ms, 0) || ms == 0)
        return TBackend::HoverDelayMs();
    return static_cast<int>(std::min<UINT>(ms, 60000)); // a setting of minutes would be no hint at all
}

// `at` is in the owner's client area, or on the screen if there is no owner. Ordinary windows and
// hints already destroyed are left alone.
void TWin32Backend::MovePopup(int popup, TPoint at)
{
    const auto it = m_impl->Windows.find(popup);
    if (it == m_impl->Windows.end() || !it->second.Popup || !it->second.Hwnd)
        return;
    POINT screen { at.X, at.Y };
    if (HWND owner = GetWindow(it->second.Hwnd, GW_OWNER))
        ClientToScreen(owner, &screen);
    SetWindowPos(
        it->second.Hwnd, nullptr, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<TPoint> TWin32Backend::ClientOrigin(int window)
{
    const auto it = m_impl->Windows.find(window);
    if (it == m_impl->Windows.end() || !it->second.Hwnd)
        return std::nullopt;
    POINT origin { 0, 0 };
    if (!ClientToScreen(it->second.Hwnd, &origin))
        return std::nullopt;
    // Counted from the work area's corner, as Left and Top are in OpenWindow: a client area at y
    // 140 with the work area starting at 40 gives 100.
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return TPoint { origin.x - work.left, origin.y - work.top };
}

bool TWin32Backend::PickScreenColor(TScreenColorDone done)
{
    TImpl& impl = *m_impl;
    // Owned by the active window of ours, which gets the activation back when the pick ends.
    HWND owner = GetActiveWindow();
    // The thread's active window may not be one of this backend's, and then the pick has no owner.
    // Its end is noticed in WaitEvent, through RunFinished, so the event loop must keep running.
    if (!impl.Ids.contains(owner))
        owner = nullptr;
    return impl.Picker.Start(std::move(done), owner);
}

// The work area, which leaves out the task bar; if it cannot be read, the whole primary screen.
TSize TWin32Backend::ScreenSize()
{
    RECT work {};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        return { GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    return { work.right - work.left, work.bottom - work.top };
}

} // namespace vorn
