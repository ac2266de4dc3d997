// The floor for a start on Windows: one Win32 window of the program's outer size, centred on the
// work area, its client filled once from a framebuffer with SetDIBitsToDevice, nothing else.
// bench/startup-wine builds it with
//   x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -static bench/bare_win32.cpp -lgdi32 -o bare_win32.exe
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 700, kHeight = 725;
std::vector<uint32_t> g_pixels;
BITMAPINFO g_info {};

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        g_pixels.assign(static_cast<size_t>(LOWORD(lParam)) * HIWORD(lParam), 0xC0C0C0);
        g_info.bmiHeader = { sizeof(BITMAPINFOHEADER), LOWORD(lParam), -static_cast<LONG>(HIWORD(lParam)), 1,
            32, BI_RGB, 0, 0, 0, 0, 0 };
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(g_info.bmiHeader.biWidth),
            static_cast<DWORD>(-g_info.bmiHeader.biHeight), 0, 0, 0,
            static_cast<UINT>(-g_info.bmiHeader.biHeight), g_pixels.data(), &g_info, DIB_RGB_COLORS);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

int main()
{
    WNDCLASSW cls {};
    cls.lpfnWndProc = Proc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"bare";
    RegisterClassW(&cls);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND hwnd = CreateWindowExW(0, L"bare", L"bare_win32", WS_OVERLAPPEDWINDOW,
        work.left + (work.right - work.left - kWidth) / 2, work.top + (work.bottom - work.top - kHeight) / 2,
        kWidth, kHeight, nullptr, nullptr, cls.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
