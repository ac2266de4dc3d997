#pragma once

#include "tests/e2e/Harness.h"

namespace e2e {

// Wine's desktop process, which bridges the clipboard and the screen, serves the display it started
// on: a test's fixture begins by ending the prefix's processes from the test before, so that one
// starts on this test's display.
struct TFreshWinePrefix {
    TFreshWinePrefix()
    {
        TProgram kill("", WINESERVER_PATH, { "-k" }, { "WINEPREFIX=" WINE_PREFIX });
        kill.WaitExit(10000);
    }
};

} // namespace e2e
