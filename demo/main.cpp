#include "demo/AppIcon.h"
#include "demo/Unit1.h"
#ifndef _WIN32
#include <vorn/toolkit/atspi/Accessibility.h>
#endif
#include <vorn/toolkit/backend/BackendChoice.h>
#include <vorn/toolkit/text/FontFace.h>
#include <vorn/toolkit/window/Application.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace vorn;

namespace {

// Started with a standard descriptor closed, the first file or connection opened would take its
// number, and a diagnostic would be written into it: each closed one is opened on /dev/null
// first. A stderr nobody reads any more must not end the program either: a failed write of a
// diagnostic is just lost.
void SettleStandardStreams()
{
#ifdef _WIN32
    // Windows has no SIGPIPE, and a closed standard handle is not handed to the next file opened.
#else
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF
            && open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
            std::_Exit(127);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

struct TOptions {
    bool Keyboard = false;
};

// The one option: --keyboard puts every choice on the keyboard, as a running screen reader does.
// Anything else is refused, not ignored.
bool ReadOptions(int argc, char** argv, TOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keyboard") == 0) {
            options.Keyboard = true;
            continue;
        }
        std::fprintf(
            stderr, "vorncolorpicker: unknown option '%s' (the one option is --keyboard)\n", argv[i]);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    SettleStandardStreams();
    TOptions options;
    if (!ReadOptions(argc, argv, options))
        return 2;
    try {
        const std::unique_ptr<TBackend> backend = OpenBackend();
        // Font set-up runs while the window opens, but only once the window system is up: its
        // start-up may fork a helper, which must not happen while a second thread holds a lock
        // (the child would wait for it forever), and every thread alive then slows it down.
        TFontFace::Prepare();
        TApplication application(*backend);
#ifndef _WIN32
        TAccessibility accessibility(application); // starts only after the first frame, and only when wanted
#endif
        Application->Initialize();
        Application->SetAppName("vorncolorpicker"); // its desktop entry's name, whatever the file is called
        Application->SetAppClass("vornColorPicker");
        Application->SetDesktopId("org.vorn.colorpicker"); // demo/org.vorn.colorpicker.desktop
        Application->SetIcon(AppIconPixels(), kAppIconSize);
        Application->CreateForm(&Form1);
        if (options.Keyboard)
            Form1->SetKeyboardUse(true);
#ifndef _WIN32
        else
            accessibility.OnScreenReader = [](bool running) {
                if (Form1)
                    Form1->SetKeyboardUse(running);
            };
#endif
        Application->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorncolorpicker: %s\n", e.what());
        return 1;
    }
    return 0;
}
