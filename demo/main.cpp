#include "demo/AppIcon.h"
#include "demo/Unit1.h"
#include "toolkit/Application.h"
#include "toolkit/backend/sdl2/Sdl2Backend.h"
#include "toolkit/text/FontFace.h"

#include <cstdio>
#include <exception>

int main()
{
    try {
        TFontFace::Prepare(); // font set-up runs while the window system starts
        TSdl2Backend backend;
        TApplication application(backend);
        Application->Initialize();
        Application->SetIcon(AppIconPixels(), kAppIconSize);
        Application->CreateForm(&Form1);
        Application->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorncolorpicker: %s\n", e.what());
        return 1;
    }
    return 0;
}
