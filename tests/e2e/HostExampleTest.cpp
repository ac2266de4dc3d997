// The host example (examples/host) as each kind of host build makes it: against the installed
// package with find_package, along with this source tree with add_subdirectory, as one file with
// pkg-config's flags, and against the shared libraries (tests/e2e/package_builds builds them all).
// Each runs on an X server of its own; a click on a cell must show that colour as #RRGGBB text and
// in the swatch. The text is compared pixel for pixel with a label of the same text drawn headless.
// On X11 no host maps SDL2; on SDL2 the installed one loads the installed module.

#include "tests/e2e/Harness.h"
#include <vorn/picker/ColorGrid.h>
#include <vorn/toolkit/Forms.h>
#include <vorn/toolkit/StdCtrls.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/base/AppName.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace vorn;

using namespace e2e;

namespace {

// The example's layout, as its main.cpp sets it, in client coordinates.
constexpr const char* kTitle = "Picker host";
constexpr int kPickerLeft = 10, kPickerTop = 10;
constexpr TRect kText { 10, 115, 70, 128 };
constexpr TRect kSwatch { 80, 105, 140, 138 };

struct TClickCase {
    uint16_t Cell; // at the picker's defaults: 512 colours, pitch 10, bevel 4
    uint32_t RRGGBB;
    const char* Text;
};
// Red lowest: cell 343 has red level 7, green 2, blue 5 (255, 128, 216); the second click replaces it.
constexpr TClickCase kClicks[] = { { 343, 0xFF80D8, "#FF80D8" }, { 9, 0x505000, "#505000" } };
static_assert(GetCell(TGridParams {}, 343).Color == 0xD880FF && GetCell(TGridParams {}, 9).Color == 0x005050);

// The label as the toolkit draws it with this text, 0x00RRGGBB row by row.
std::vector<uint32_t> HeadlessText(const std::string& text)
{
    THeadlessBackend backend;
    TApplication application(backend);
    TForm& form = application.CreateForm<TForm>();
    form.SetBounds(0, 0, kText.Right + 10, kText.Bottom + 10);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(kText.Left, kText.Top, kText.Width(), kText.Height());
    label->SetCaption(text);
    form.Show();
    application.ProcessMessages();
    std::vector<uint32_t> pixels;
    for (int y = kText.Top; y < kText.Bottom; ++y)
        for (int x = kText.Left; x < kText.Right; ++x)
            pixels.push_back(backend.Pixel(form.WindowId(), x, y));
    return pixels;
}

struct THostBuild {
    const char* Name;
    const char* Path;
    const char* Backend = "x11"; // VORN_BACKEND
};

// Whether a line of the process's memory map names the file part.
bool Maps(pid_t pid, std::string_view part)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

void PrintTo(const THostBuild& build, std::ostream* out)
{
    *out << build.Name;
}

class HostExample : public testing::TestWithParam<THostBuild> { };

TEST_P(HostExample, ShowsTheLastClickedColourAsTextAndSwatch)
{
    TXvfb xvfb;
    const bool sdl2 = std::string_view(GetParam().Backend) == "sdl2";
    TProgram host(xvfb.Display(), GetParam().Path, {}, { std::string("VORN_BACKEND=") + GetParam().Backend });
    const TWindowId window = host.WaitForWindow(kTitle);
    ASSERT_NE(window, 0u) << host.Stderr();
    EXPECT_EQ(Maps(host.Pid(), "libSDL2"), sdl2) << "SDL2 is mapped only when chosen";
    // A host is known by its own name: its executable's, and that name capitalised as its class.
    const std::string executable
        = std::string(GetParam().Path).substr(std::string(GetParam().Path).rfind('/') + 1);
    if (!sdl2) {
        EXPECT_EQ(host.PropertyStrings(window, "WM_CLASS"),
            (std::vector<std::string> { executable, AppClassOf(executable) }));
    }
    const TGeometry client = host.Geometry(window);
    const auto screenOf = [&](const TRect& r) {
        return host.Pixels(client.X + r.Left, client.Y + r.Top, r.Width(), r.Height());
    };
    for (const TClickCase& c : kClicks) {
        SCOPED_TRACE(c.Text);
        const TCellInfo cell = GetCell(TGridParams {}, c.Cell);
        host.Click(client.X + kPickerLeft + cell.X + 5, client.Y + kPickerTop + cell.Y + 5);
        EXPECT_TRUE(host.WaitForPixel(client.X + (kSwatch.Left + kSwatch.Right) / 2,
            client.Y + (kSwatch.Top + kSwatch.Bottom) / 2, c.RRGGBB))
            << "the swatch's inside";
        EXPECT_EQ(host.Pixel(client.X + kSwatch.Left, client.Y + kSwatch.Top), 0x000000u) << "its frame";
        // The label may reach the server in a request after the swatch's.
        const std::vector<uint32_t> expected = HeadlessText(c.Text);
        std::vector<uint32_t> shown = screenOf(kText);
        for (int tries = 0; shown != expected && tries < 100; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            shown = screenOf(kText);
        }
        ASSERT_EQ(shown.size(), expected.size());
        size_t differing = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            differing += shown[i] != expected[i];
        EXPECT_EQ(differing, 0u) << "pixels of the text differ from \"" << c.Text << "\" drawn headless";
    }
    host.Close(window);
    EXPECT_EQ(host.WaitExit(), 0) << host.Stderr();
}

// With no display to open it says why in one line and fails, as a program should, rather than
// aborting on the exception.
TEST_P(HostExample, WithoutADisplayPrintsOneLineAndExitsWithOne)
{
    TProgram host("", GetParam().Path);
    EXPECT_EQ(host.WaitExit(), 1);
    const std::string err = host.Stderr();
    EXPECT_TRUE(err.starts_with("host: ")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(host.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(Builds, HostExample,
    testing::Values(THostBuild { "FindPackage", HOST_FIND_PACKAGE_PATH },
        THostBuild { "AddSubdirectory", HOST_ADD_SUBDIRECTORY_PATH },
        THostBuild { "PkgConfig", HOST_PKG_CONFIG_PATH }, THostBuild { "SharedLibraries", HOST_SHARED_PATH }),
    [](const testing::TestParamInfo<THostBuild>& build) { return std::string(build.param.Name); });
#ifdef HAVE_SDL2_BACKEND
INSTANTIATE_TEST_SUITE_P(Sdl2, HostExample,
    testing::Values(THostBuild { "FindPackage", HOST_FIND_PACKAGE_PATH, "sdl2" }),
    [](const testing::TestParamInfo<THostBuild>& build) { return std::string(build.param.Name); });
#endif

} // namespace
