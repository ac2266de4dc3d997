#include "demo/AppIcon.h"
#include "demo/Unit1.h"
#ifndef _WIN32
#include <vorn/toolkit/atspi/Accessibility.h>
#endif
#include <vorn/toolkit/backend/BackendChoice.h>
#include <vorn/toolkit/text/FontFace.h>
#include <vorn/toolkit/window/Application.h>

#include <cstdio>
#include <exception>
#include <memory>

using namespace vorn;

int main()
{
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
        Application->SetIcon(AppIconPixels(), kAppIconSize);
        Application->CreateForm(&Form1);
        Application->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorncolorpicker: %s\n", e.what());
        return 1;
    }
    return 0;
}
