// post_chars TITLE UNIT...: posts WM_CHAR of each UTF-16 unit (hexadecimal) to the top-level window
// of that title, one after another, as the message loop of a Windows program receives typed text;
// exits 1 when there is no such window.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string title = argv[1];
    const std::wstring wide(title.begin(), title.end()); // the titles asked for are ASCII
    HWND window = FindWindowW(nullptr, wide.c_str());
    if (!window) {
        std::fprintf(stderr, "post_chars: no window \"%s\"\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i)
        PostMessageW(window, WM_CHAR, static_cast<WPARAM>(std::strtoul(argv[i], nullptr, 16)), 1);
    return 0;
}
