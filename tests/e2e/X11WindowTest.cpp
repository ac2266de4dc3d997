// The native X11 backend's window as other X clients see it: the names older window managers and
// tools read, and a server without shared memory, where the program says nothing of it.

#include "tests/e2e/Backends.h"
#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

#ifdef VORNCOLORPICKER_PATH

using namespace e2e;

namespace {

constexpr const char* kTitle = "vornColorPicker";

// A text property as its type's name and its bytes; an empty type when it is not set.
std::pair<std::string, std::string> TextProperty(Display* x, Window w, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::pair<std::string, std::string> result;
    if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1024, False, AnyPropertyType, &type, &format,
            &count, &after, &data)
            == Success
        && data && type != 0 && format == 8) {
        char* typeName = XGetAtomName(x, type);
        result = { typeName, std::string(reinterpret_cast<const char*>(data), count) };
        XFree(typeName);
    }
    XFree(data);
    return result;
}

TEST(NativeWindow, NamedForEveryKindOfReader)
{
    const TXvfb xvfb;
    TProgram program(xvfb.Display(), VORNCOLORPICKER_PATH, {}, BackendEnv("x11"));
    const TWindowId window = program.WaitForWindow(kTitle, 20000);
    ASSERT_NE(window, 0u) << program.Stderr();
    Display* x = XOpenDisplay(xvfb.Display().c_str());
    ASSERT_NE(x, nullptr);
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(TextProperty(x, window, "WM_NAME"), P("STRING", kTitle));
    EXPECT_EQ(TextProperty(x, window, "WM_ICON_NAME"), P("STRING", kTitle));
    EXPECT_EQ(TextProperty(x, window, "_NET_WM_NAME"), P("UTF8_STRING", kTitle));
    EXPECT_EQ(TextProperty(x, window, "_NET_WM_ICON_NAME"), P("UTF8_STRING", kTitle));
    XCloseDisplay(x);
    program.Close(window);
    EXPECT_EQ(program.WaitExit(10000), std::optional<int>(0));
}

TEST(NativeWindow, WithoutSharedMemoryItDrawsAndSaysNothing)
{
    const TXvfb xvfb(1280, 1024, 24, { "-extension", "MIT-SHM" });
    TProgram program(xvfb.Display(), VORNCOLORPICKER_PATH, {}, BackendEnv("x11"));
    const TWindowId window = program.WaitForWindow(kTitle, 20000);
    ASSERT_NE(window, 0u) << program.Stderr();
    const TGeometry client = program.Geometry(window);
    ASSERT_TRUE(program.WaitForPixel(client.X + 25, client.Y + 15, 0x500000, 20000));
    program.Click(client.X + 25, client.Y + 15);
    EXPECT_TRUE(program.WaitForPixel(client.X + 392 + 124, client.Y + 512 + 32, 0x500000, 10000));
    program.Close(window);
    EXPECT_EQ(program.WaitExit(10000), std::optional<int>(0));
    EXPECT_EQ(program.Stderr(), "");
}

} // namespace

#endif
