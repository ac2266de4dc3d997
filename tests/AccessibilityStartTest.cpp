#include <vorn/toolkit/atspi/Accessibility.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Form.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace vorn;

namespace {

bool DBusLibraryMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libdbus-1") != std::string::npos)
            return true;
    return false;
}

// Told of the first frame before the accessibility service is: what it sees then is what the
// program had when its window first showed.
struct TFirstFrameProbe : TLoopObserver {
    explicit TFirstFrameProbe(THeadlessBackend& b)
        : backend(b)
    { }
    void FirstFrame() override
    {
        presented = !backend.PresentedRects(backend.LastWindow()).empty();
        dbusMapped = DBusLibraryMapped();
    }
    THeadlessBackend& backend;
    bool presented = false;
    bool dbusMapped = true;
};

struct AccessibilityStart : ::testing::Test {
    void Run()
    {
        app.AddObserver(&probe);
        TAccessibility accessibility(app);
        TForm& form = app.CreateForm<TForm>();
        form.SetBounds(0, 0, 200, 100);
        app.Run(); // headless: shows, paints, tells of the first frame and returns
        serving = accessibility.Serving();
        app.RemoveObserver(&probe);
    }
    THeadlessBackend backend;
    TApplication app { backend };
    TFirstFrameProbe probe { backend };
    bool serving = true;
};

// Each test runs in a process of its own under ctest; this one first when the file runs alone.
TEST_F(AccessibilityStart, WithoutASessionBusNothingIsLoaded)
{
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_FALSE(DBusLibraryMapped());
    Run();
    EXPECT_TRUE(probe.presented);
    EXPECT_FALSE(DBusLibraryMapped());
    EXPECT_FALSE(serving);
}

TEST_F(AccessibilityStart, ABusThatCannotBeReachedIsTriedOnlyAfterTheFirstFrame)
{
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus-of-nobody", 1);
    Run();
    EXPECT_TRUE(probe.presented);
    EXPECT_FALSE(probe.dbusMapped);
    EXPECT_TRUE(DBusLibraryMapped()); // tried, once the window was up
    EXPECT_FALSE(serving);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
