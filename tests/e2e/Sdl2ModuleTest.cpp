// The program with something other than a working SDL2 module in the module's place beside it:
// each ends the start with one line on stderr and status 1, quickly, never with a crash or a hang.

#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#if defined(VORNCOLORPICKER_PATH) && defined(SDL2_MODULE_PATH)

using namespace e2e;

namespace fs = std::filesystem;

namespace {

constexpr const char* kModule = "vorn_backend_sdl2.so";
constexpr const char* kPrefix = "vorncolorpicker: ";

// A copy of the program in a folder of its own, where it looks for the module.
struct ProgramCopy : ::testing::Test {
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "sdl2-module.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::copy_file(VORNCOLORPICKER_PATH, dir / "vorncolorpicker");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(ProgramCopy, WhatIsNoWorkingModuleEndsTheStartWithOneLine)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string reason; // the line's text after "vorncolorpicker: "
        const char* fake = ""; // FAKE_SDL2_REASON
    };
    const Case cases[] = {
        { "cut short",
            [](const fs::path& at) {
                fs::copy_file(SDL2_MODULE_PATH, at);
                fs::resize_file(at, 3000);
            },
            std::string("cannot load the SDL2 backend: ") + "DIR/" + kModule + ": cut short" },
        { "a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
            std::string("cannot load the SDL2 backend: ") + "DIR/" + kModule + ": not a regular file" },
        { "a reason filling the buffer", [](const fs::path& at) { fs::copy_file(FAKE_SDL2_MODULE_PATH, at); },
            std::string(511, 'x'), "fill" },
        { "an empty reason", [](const fs::path& at) { fs::copy_file(FAKE_SDL2_MODULE_PATH, at); },
            "the SDL2 backend did not start: no reason given", "empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path module = dir / kModule;
        fs::remove(module);
        c.make(module);
        TProgram program("", (dir / "vorncolorpicker").string(), {},
            { "VORN_BACKEND=sdl2", std::string("FAKE_SDL2_REASON=") + c.fake });
        EXPECT_EQ(program.WaitExit(10000), std::optional<int>(1));
        std::string expected = kPrefix + c.reason + "\n";
        if (const auto at = expected.find("DIR"); at != std::string::npos)
            expected.replace(at, 3, dir.string());
        EXPECT_EQ(program.Stderr(), expected);
    }
}

} // namespace

#endif
