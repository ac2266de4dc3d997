#include "demo/AppIcon.h"
#include "demo/Unit1.h"
#include <vorn/toolkit/atspi/Accessibility.h>
#include <vorn/toolkit/backend/BackendChoice.h>
#include <vorn/toolkit/text/FontFace.h>
#include <vorn/toolkit/window/Application.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

using namespace vorn;

namespace {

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
        TAccessibility accessibility(application); // starts only after the first frame, and only when wanted
        Application->Initialize();
        Application->SetIcon(AppIconPixels(), kAppIconSize);
        Application->CreateForm(&Form1);
        if (options.Keyboard)
            Form1->SetKeyboardUse(true);
        else
            accessibility.OnScreenReader = [](bool running) {
                if (Form1)
                    Form1->SetKeyboardUse(running);
            };
        Application->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorncolorpicker: %s\n", e.what());
        return 1;
    }
    return 0;
}
