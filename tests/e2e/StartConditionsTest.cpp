// The real program under conditions around it rather than user input: a cold and a warm font
// cache, no fonts at all, and the signals that ask a program to end.

#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <thread>

#ifdef VORNCOLORPICKER_PATH

using namespace e2e;

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "vornColorPicker";
constexpr int kWidth = 700, kHeight = 725;

// Sets an environment variable for the programs this test starts, and puts it back afterwards.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::string& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~TScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

struct TempDir {
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "start-conditions.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        Path = pattern;
    }
    ~TempDir() { fs::remove_all(Path); }
    fs::path Path;
};

// One start of the program up to its first complete frame, read back from the screen.
struct TStart {
    explicit TStart(const TXvfb& xvfb)
        : Program(xvfb.Display(), VORNCOLORPICKER_PATH)
    {
        Window = Program.WaitForWindow(kTitle, 20000);
        if (Window == 0)
            return;
        Client = Program.Geometry(Window);
        // A cell of the picker and the swatch's grey: the last things the first frame paints.
        Shown = Program.WaitForPixel(Client.X + 25, Client.Y + 15, 0x500000, 20000)
            && Program.WaitForPixel(Client.X + 516, Client.Y + 544, 0x808080, 5000);
    }

    std::vector<uint32_t> Picture() { return Program.Pixels(Client.X, Client.Y, kWidth, kHeight); }

    // Whether a line of the program's memory map has every one of the parts.
    bool Maps(std::initializer_list<std::string_view> parts) const
    {
        std::ifstream maps("/proc/" + std::to_string(Program.Pid()) + "/maps");
        for (std::string line; std::getline(maps, line);)
            if (std::all_of(parts.begin(), parts.end(),
                    [&](std::string_view part) { return line.find(part) != std::string::npos; }))
                return true;
        return false;
    }
    // Whether fontconfig's own caches are mapped: they are once it has read its configuration.
    bool FontconfigRead() const { return Maps({ "fontconfig/", ".cache-" }); }

    int Close()
    {
        Program.Close(Window);
        return Program.WaitExit(10000).value_or(-1);
    }

    TProgram Program;
    TWindowId Window = 0;
    TGeometry Client;
    bool Shown = false;
};

TEST(StartConditions, AWarmStartDrawsTheSamePictureWithoutReadingTheFontConfiguration)
{
    const TempDir cache;
    const TScopedEnv env("XDG_CACHE_HOME", cache.Path.string());
    const TXvfb xvfb;

    std::vector<uint32_t> cold;
    bool coldReadFontconfig = false;
    {
        TStart start(xvfb);
        ASSERT_TRUE(start.Shown) << start.Program.Stderr();
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // past any late repaint
        cold = start.Picture();
        coldReadFontconfig = start.FontconfigRead();
        EXPECT_EQ(start.Close(), 0);
        EXPECT_EQ(start.Program.Stderr(), "");
    }
    ASSERT_TRUE(fs::is_regular_file(cache.Path / "vorn-toolkit" / "font-matches-vorncolorpicker"));

    TStart warm(xvfb);
    ASSERT_TRUE(warm.Shown) << warm.Program.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(warm.Picture() == cold) << "the warm start chose other faces";
    if (coldReadFontconfig) {
        EXPECT_FALSE(warm.FontconfigRead()) << "the warm start read the font configuration";
    }
    EXPECT_FALSE(warm.Maps({ "libfontconfig" })) << "the warm start loaded fontconfig";
    EXPECT_EQ(warm.Close(), 0);
    EXPECT_EQ(warm.Program.Stderr(), "");
}

// The first frame needs no keymap: the keyboard's libraries load with the first key, and that
// key already counts.
TEST(StartConditions, TheKeyboardLibrariesLoadOnTheFirstKey)
{
    const TXvfb xvfb;
    TStart start(xvfb);
    ASSERT_TRUE(start.Shown) << start.Program.Stderr();
    EXPECT_FALSE(start.Maps({ "libxkbcommon" }));
    // Tab into the bevel's edit, 7, Enter: the picker grows to 655 x 95, its corner black.
    start.Program.Key("Tab");
    start.Program.Type("7");
    start.Program.Key("Return");
    EXPECT_TRUE(
        start.Program.WaitForPixel(start.Client.X + 10 + 654, start.Client.Y + 10 + 94, 0x000000, 5000))
        << "the keys did not set the bevel";
    EXPECT_TRUE(start.Maps({ "libxkbcommon.so" }));
    EXPECT_TRUE(start.Maps({ "libxkbcommon-x11.so" }));
    EXPECT_EQ(start.Close(), 0);
    EXPECT_EQ(start.Program.Stderr(), "");
}

TEST(StartConditions, WithNoFontsItSaysSoOnceAndStillDrawsTheControls)
{
    const TempDir dir;
    std::ofstream(dir.Path / "empty.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const TScopedEnv config("FONTCONFIG_FILE", (dir.Path / "empty.conf").string());
    const TScopedEnv cache("XDG_CACHE_HOME", dir.Path.string());
    const TXvfb xvfb;
    TStart start(xvfb);
    ASSERT_TRUE(start.Shown) << start.Program.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // The fourth edit ("10" when fonts are there): its sunken frame, and inside it white only.
    const std::vector<uint32_t> edit
        = start.Program.Pixels(start.Client.X + 392, start.Client.Y + 328, 120, 24);
    ASSERT_EQ(edit.size(), 120u * 24u);
    EXPECT_EQ(edit[0], 0x808080u);
    EXPECT_EQ(edit[1 * 120 + 1], 0x000000u);
    int inked = 0;
    for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 118; ++x)
            inked += edit[static_cast<size_t>(y * 120 + x)] != 0xFFFFFF;
    EXPECT_EQ(inked, 0) << "text drawn without a font";

    EXPECT_EQ(start.Close(), 0);
    const std::string err = start.Program.Stderr();
    EXPECT_NE(err.find("no fonts found"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n');
}

// With no fonts the program writes a line to stderr as it starts. Closed (the X connection would
// take its number), or a pipe whose reader has gone, it neither hangs nor ends the program.
TEST(StartConditions, AClosedOrBrokenStderrNeitherHangsNorEndsTheProgram)
{
    const TempDir dir;
    std::ofstream(dir.Path / "empty.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const TScopedEnv config("FONTCONFIG_FILE", (dir.Path / "empty.conf").string());
    const TScopedEnv cache("XDG_CACHE_HOME", dir.Path.string());
    struct Case {
        const char* what;
        const char* shell;
        const char* command; // $0 is the program
    };
    const Case cases[] = {
        { "stderr closed", "sh", "exec \"$0\" 2>&-" },
        { "stdin, stdout and stderr closed", "sh", "exec \"$0\" <&- >&- 2>&-" },
        // The reader of the pipe is gone before the program writes; the shell hands on its status.
        { "stderr a broken pipe", "bash", "set -o pipefail; \"$0\" 2>&1 >/dev/null | true" },
    };
    const TXvfb xvfb;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TProgram program(xvfb.Display(), c.shell, { "-c", c.command, VORNCOLORPICKER_PATH });
        const TWindowId window = program.WaitForWindow(kTitle, 20000);
        ASSERT_NE(window, 0u) << "exit status " << program.WaitExit(0).value_or(-1);
        const TGeometry client = program.Geometry(window);
        program.Click(client.X + 25, client.Y + 15);
        EXPECT_TRUE(program.WaitForPixel(client.X + 392 + 124, client.Y + 512 + 32, 0x500000, 10000));
        program.Close(window);
        EXPECT_EQ(program.WaitExit(10000), std::optional<int>(0));
    }
}

// Each closes the program as a close request does: status 0, nothing said.
TEST(StartConditions, EndingSignalsCloseTheProgramCleanly)
{
    for (const int number : { SIGHUP, SIGTERM, SIGINT }) {
        SCOPED_TRACE(strsignal(number));
        // A signal this test was started ignoring would be ignored by the program too.
        std::signal(number, SIG_DFL);
        const TXvfb xvfb;
        TStart start(xvfb);
        ASSERT_TRUE(start.Shown) << start.Program.Stderr();
        ASSERT_EQ(kill(start.Program.Pid(), number), 0);
        EXPECT_EQ(start.Program.WaitExit(10000), std::optional<int>(0));
        EXPECT_EQ(start.Program.Stderr(), "");
    }
}

} // namespace

#endif
