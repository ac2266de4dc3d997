// The real program under valgrind's memcheck, driven like a user would: start, clicks on cells,
// typing into an edit, Enter, close. Valgrind cannot run a sanitized binary, so this runs a copy
// built without sanitizers. Everything is many times slower under valgrind: the waits are long,
// but each is a poll that ends as soon as the screen shows what it waits for.

#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

using namespace e2e;

namespace {

constexpr int kSlow = 60000; // ms; the first frame alone takes seconds under valgrind

bool OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "definitely lost: 1,234 bytes in 5 blocks" as a number; 0 when valgrind says nothing was lost.
long DefinitelyLostBytes(const std::string& log)
{
    std::smatch m;
    if (!std::regex_search(log, m, std::regex("definitely lost: ([0-9,]+) bytes")))
        return 0; // "All heap blocks were freed -- no leaks are possible"
    std::string digits = m[1];
    std::erase(digits, ',');
    return std::stol(digits);
}

TEST(ProgramUnderMemcheck, ClicksTypingAndCloseLeaveNoErrorsAndNoLeaks)
{
    if (!OnPath("valgrind"))
        GTEST_SKIP() << "valgrind is not installed";
    std::string dir = (std::filesystem::temp_directory_path() / "memcheck-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string log = dir + "/memcheck.log";

    TXvfb xvfb;
    TProgram program(xvfb.Display(), "valgrind",
        { "--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=definite",
            // Libraries that fork to start a helper (a bus daemon) leave a copy of the heap in the
            // child; only the program's own process is checked.
            "--child-silent-after-fork=yes", "--suppressions=" VALGRIND_SUPPRESSIONS, "--log-file=" + log,
            PLAIN_PROGRAM_PATH });
    const TWindowId window = program.WaitForWindow("vornColorPicker", kSlow);
    ASSERT_NE(window, 0u) << "no window; valgrind says:\n" << ReadText(log);
    const TGeometry client = program.Geometry(window);
    auto waitFor = [&](int x, int y, uint32_t rgb) {
        return program.WaitForPixel(client.X + x, client.Y + y, rgb, kSlow);
    };
    auto click = [&](int x, int y, TButton button) { program.Click(client.X + x, client.Y + y, button); };
    // Picker cell 1 and the grey swatch: the first frame.
    ASSERT_TRUE(waitFor(25, 15, 0x500000)) << ReadText(log);
    ASSERT_TRUE(waitFor(516, 544, 0x808080));

    // The swatch follows clicks of all three buttons.
    click(25, 15, TButton::Left);
    EXPECT_TRUE(waitFor(516, 544, 0x500000));
    click(15, 25, TButton::Right);
    EXPECT_TRUE(waitFor(516, 544, 0x000050));
    click(649, 93, TButton::Middle);
    EXPECT_TRUE(waitFor(516, 544, 0xFFFFFF));

    // A cell size of 7 typed into its edit: the picker shrinks to 457 x 65.
    click(452, 340, TButton::Left);
    program.Key("ctrl+a");
    program.Type("7");
    program.Key("Return");
    EXPECT_TRUE(waitFor(10 + 456, 10 + 64, 0x000000));
    EXPECT_TRUE(waitFor(10 + 460, 10 + 30, 0xC0C0C0));
    // Text that does not convert is ignored, and the edit's editing keys run.
    program.Type("x");
    program.Key("BackSpace");
    program.Key("Home");
    program.Key("Return");

    program.Close(window);
    const std::optional<int> status = program.WaitExit(kSlow);
    const std::string report = ReadText(log);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    ASSERT_TRUE(status.has_value()) << "still running; valgrind says:\n" << report;
    EXPECT_EQ(*status, 0) << report; // 99: valgrind found an error
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
    EXPECT_EQ(DefinitelyLostBytes(report), 0) << report;
    EXPECT_EQ(program.Stderr(), "");
}

}
