// The program as the Debian package installs it (tests/e2e/debian_package builds the package and
// unpacks it): it starts on each backend, from the package's files alone, shows its window and
// answers a click. The SDL2 module must come from the package too, found beside the program as
// it is after installation, and the X11 run must map none of SDL2.

#include "tests/e2e/Backends.h"
#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace e2e;

namespace {

constexpr const char* kTitle = "vornColorPicker";
constexpr int kPickerLeft = 10, kPickerTop = 10;
constexpr int kSwatchInside[] = { 392 + 124, 512 + 32 };
constexpr uint32_t kGrey = 0x808080, kCell1 = 0x500000; // the swatch at start; cell 1, red level 1

// The files the process has mapped, from /proc.
std::string Mapped(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string all, line;
    while (std::getline(maps, line))
        all += line + "\n";
    return all;
}

// The folder debian_package worked in (VORN_DEB_WORK): the unpacked package in root/, and the
// program's path in it, relative to the folder, in program-path.
std::string DebWork()
{
    const char* work = std::getenv("VORN_DEB_WORK");
    return work ? work : "";
}

std::string ProgramPath()
{
    std::ifstream file(DebWork() + "/program-path");
    std::string path;
    std::getline(file, path);
    return path.empty() ? path : DebWork() + "/" + path;
}

// Whether a mapped file named `name` lies under `folder`.
bool MappedFrom(const std::string& mapped, const std::string& folder, const std::string& name)
{
    std::istringstream lines(mapped);
    for (std::string line; std::getline(lines, line);)
        if (line.find(folder + "/") != std::string::npos && line.find(name) != std::string::npos)
            return true;
    return false;
}

class DebProgram : public testing::TestWithParam<std::string> { };

TEST_P(DebProgram, ShowsItsWindowAndAnswersAClick)
{
    ASSERT_FALSE(DebWork().empty()) << "VORN_DEB_WORK names no folder";
    const std::string path = ProgramPath();
    ASSERT_FALSE(path.empty()) << "debian_package left no program-path in " << DebWork();
    TXvfb xvfb;
    TProgram program(xvfb.Display(), path, {}, BackendEnv(GetParam()));
    const TWindowId window = program.WaitForWindow(kTitle, 20000);
    ASSERT_NE(window, 0u) << program.Stderr();
    const TGeometry client = program.Geometry(window);
    EXPECT_EQ(client.Width, 700);
    EXPECT_EQ(client.Height, 725);
    const auto screenX = [&](int x) { return client.X + x; };
    const auto screenY = [&](int y) { return client.Y + y; };
    ASSERT_TRUE(program.WaitForPixel(screenX(kPickerLeft + 15), screenY(kPickerTop + 5), kCell1, 20000))
        << "the first frame never showed; " << program.Stderr();
    // The first picture may reach the server in several puts: the swatch comes after the cells.
    EXPECT_TRUE(program.WaitForPixel(screenX(kSwatchInside[0]), screenY(kSwatchInside[1]), kGrey, 5000));

    program.Click(screenX(kPickerLeft + 15), screenY(kPickerTop + 5));
    EXPECT_TRUE(program.WaitForPixel(screenX(kSwatchInside[0]), screenY(kSwatchInside[1]), kCell1))
        << "the click on cell 1 did not reach the swatch";

    const std::string mapped = Mapped(program.Pid());
    if (GetParam() == "sdl2") {
        EXPECT_TRUE(MappedFrom(mapped, DebWork() + "/root", "/vorncolorpicker/vorn_backend_sdl2.so"))
            << "the module is not the package's";
    } else {
        EXPECT_EQ(mapped.find("libSDL2"), std::string::npos) << "SDL2 mapped on X11";
    }
    program.Close(window);
    EXPECT_EQ(program.WaitExit(), 0) << program.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Backends, DebProgram, testing::ValuesIn(kBackends), BackendName);

}
