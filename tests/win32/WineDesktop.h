#pragma once

#include "tests/e2e/Harness.h"

#include <string>
#include <vector>

namespace e2e {

// Wine's desktop process, which bridges the clipboard and the screen, serves the display it started
// on: a test begins by ending the prefix's processes from the test before, so that one starts on
// this test's display.
struct TFreshWinePrefix {
    TFreshWinePrefix()
    {
        TProgram kill("", WINESERVER_PATH, { "-k" }, { "WINEPREFIX=" WINE_PREFIX });
        kill.WaitExit(10000);
    }
};

// What a test of a Windows program starts from, as the first base of its fixture (so made before,
// and gone after, the program the fixture runs): the prefix fresh, and a display of its own with
// openbox.
struct TWineDesktop {
    explicit TWineDesktop(int width = 1280, int height = 1024)
        : xvfb(width, height)
    { }

    TFreshWinePrefix fresh;
    TXvfb xvfb;
    TWindowManager manager { xvfb.Display() };
};

// A Windows program's environment: the prefix, and Wine's own messages off.
inline const std::vector<std::string> kWineEnvironment { "WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all" };

} // namespace e2e
