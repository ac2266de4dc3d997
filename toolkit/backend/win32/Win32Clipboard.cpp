#include <vorn/toolkit/backend/win32/Win32Clipboard.h>

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/text/Utf16.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

namespace vorn {

namespace {

// Another program may hold the clipboard for a moment: a few tries before giving up.
bool Open(HWND owner)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(10);
    }
    return false;
}

} // namespace

std::string ReadClipboardText(void* owner)
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !Open(static_cast<HWND>(owner)))
        return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            // Up to the first NUL, and never past the memory block, whatever its writer left.
            const size_t capacity = GlobalSize(data) / sizeof(char16_t);
            size_t n = 0;
            while (n < capacity && units[n] != 0)
                ++n;
            // A UTF-16 unit makes at most 3 bytes of UTF-8: longer text is refused unconverted.
            if (n <= kMaxClipboardBytes)
                text = FromUtf16({ units, n });
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text.size() <= kMaxClipboardBytes ? text : std::string {};
}

void WriteClipboardText(void* owner, const std::string& text)
{
    const std::u16string units = ToUtf16(text);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (units.size() + 1) * sizeof(char16_t));
    if (!block)
        return;
    if (void* memory = GlobalLock(block)) {
        std::memcpy(memory, units.c_str(), (units.size() + 1) * sizeof(char16_t));
        GlobalUnlock(block);
    }
    if (!Open(static_cast<HWND>(owner))) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, block))
        GlobalFree(block); // the clipboard took it only on success
    CloseClipboard();
}

} // namespace vorn
