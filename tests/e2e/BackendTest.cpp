// Each backend against a real X server: backend_probe paints a known picture and prints each
// event it translates; these tests drive it with XTEST input and read the screen back, and expect
// the same lines from every backend.

#include "tests/e2e/Backends.h"
#include "tests/e2e/Harness.h"
#include "tests/e2e/ProbePicture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace e2e;

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A test run once per backend, named by the backend.
struct OnBackend : ::testing::TestWithParam<std::string> {
    std::vector<std::string> Env() const { return BackendEnv(GetParam()); }
};

// One Xvfb per test, so ctest -j runs them side by side.
struct ProbeWindow : OnBackend {
    void SetUp() override
    {
        window = probe.WaitForWindow(probe::kTitle);
        ASSERT_NE(window, 0u) << "no window; stderr:\n" << probe.Stderr();
        client = probe.Geometry(window);
        ASSERT_TRUE(
            probe.WaitForPixel(client.X + probe::kPatchLeft, client.Y + probe::kPatchTop, probe::kPatch))
            << "the first frame never showed";
        start = Line("Start");
        // Keyboard focus follows the pointer without a window manager.
        probe.Move(client.X + 350, client.Y + 350);
        ASSERT_TRUE(probe.WaitForLine("MouseMove")) << probe.Stdout();
    }

    // Client coordinates to the screen.
    void Move(int x, int y) { probe.Move(client.X + x, client.Y + y); }
    void Click(int x, int y, TButton button) { probe.Click(client.X + x, client.Y + y, button); }

    std::string Line(const std::string& prefix)
    {
        return probe.WaitForLine(prefix).value_or("(no " + prefix + " line) in:\n" + probe.Stdout());
    }

    TXvfb xvfb;
    TProgram probe { xvfb.Display(), BACKEND_PROBE_PATH, {}, Env() };
    TWindowId window = 0;
    TGeometry client;
    std::string start; // what the probe says of its window once shown
};

TEST_P(ProbeWindow, MappedCentredWithTitleSizeAndIcon)
{
    EXPECT_EQ(client.Title, probe::kTitle);
    EXPECT_EQ(client.Width, 700);
    EXPECT_EQ(client.Height, 725);
    EXPECT_EQ(client.X, 290); // (1280 - 700) / 2
    EXPECT_EQ(client.Y, 149); // (1024 - 725) / 2
    EXPECT_EQ(start, "Start screen=1280x1024 client=700x725 frame=0,0,0,0"); // no window manager
    const std::vector<uint32_t> icon = probe.Property32(window, "_NET_WM_ICON");
    ASSERT_EQ(icon.size(), 2u + 16 * 16);
    EXPECT_EQ(icon[0], 16u);
    EXPECT_EQ(icon[1], 16u);
    EXPECT_EQ(icon[2], 0xFF336699u);
}

TEST_P(ProbeWindow, PixelsReadBackExactlyAsWritten)
{
    for (int x = probe::kRampLeft; x < probe::kRampLeft + 256; ++x)
        ASSERT_EQ(probe.Pixel(client.X + x, client.Y + probe::kRampY), probe::PixelAt(x, probe::kRampY))
            << "ramp pixel " << x;
    const std::pair<int, int> edges[] = {
        { 0, 0 }, { 699, 724 }, // the client's corners
        { probe::kPatchLeft, probe::kPatchTop }, { probe::kPatchRight - 1, probe::kPatchBottom - 1 },
        { probe::kPatchRight, probe::kPatchTop }, { probe::kPatchLeft, probe::kPatchBottom }, // just outside
    };
    for (const auto& [x, y] : edges)
        EXPECT_EQ(probe.Pixel(client.X + x, client.Y + y), probe::PixelAt(x, y)) << x << ", " << y;
}

TEST_P(ProbeWindow, ClicksArriveWithButtonPositionAndCount)
{
    struct Case {
        TButton button;
        int x, y;
        const char *down, *up;
    };
    const Case cases[] = {
        { TButton::Left, 12, 34, "MouseDown left x=12 y=34 clicks=1 shift=left",
            "MouseUp left x=12 y=34 shift=-" },
        { TButton::Right, 600, 700, "MouseDown right x=600 y=700 clicks=1 shift=right",
            "MouseUp right x=600 y=700 shift=-" },
        { TButton::Middle, 0, 0, "MouseDown middle x=0 y=0 clicks=1 shift=middle",
            "MouseUp middle x=0 y=0 shift=-" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down);
        Click(c.x, c.y, c.button);
        EXPECT_EQ(Line("MouseDown"), c.down);
        EXPECT_EQ(Line("MouseUp"), c.up);
    }
}

TEST_P(ProbeWindow, DoubleClickCountsOneThenTwo)
{
    Click(200, 300, TButton::Left);
    Click(200, 300, TButton::Left);
    EXPECT_EQ(Line("MouseDown"), "MouseDown left x=200 y=300 clicks=1 shift=left");
    EXPECT_EQ(Line("MouseDown"), "MouseDown left x=200 y=300 clicks=2 shift=left");
    EXPECT_EQ(Line("MouseUp"), "MouseUp left x=200 y=300 shift=-");
}

TEST_P(ProbeWindow, LeftReleaseOutsideArrivesWithOutsideCoordinates)
{
    struct Case {
        int x, y; // the press, in the window
        int screenX, screenY; // the release, outside it
        const char *down, *up;
    };
    const Case cases[] = {
        { 50, 50, 100, 60, "MouseDown left x=50 y=50 clicks=1 shift=left",
            "MouseUp left x=-190 y=-89 shift=-" }, // above and left: negative
        { 650, 700, 1200, 1000, "MouseDown left x=650 y=700 clicks=1 shift=left",
            "MouseUp left x=910 y=851 shift=-" }, // below and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.up);
        Move(c.x, c.y);
        probe.Press(TButton::Left);
        EXPECT_EQ(Line("MouseDown"), c.down);
        probe.Move(c.screenX, c.screenY);
        probe.Release(TButton::Left);
        EXPECT_EQ(Line("MouseUp"), c.up);
    }
}

TEST_P(ProbeWindow, PointerLeavingGivesMouseLeave)
{
    probe.Move(5, 5);
    EXPECT_EQ(Line("MouseLeave"), "MouseLeave");
}

TEST_P(ProbeWindow, TypedTextArrivesAsUnicode)
{
    probe.Type("Az5 \xc3\xa9\xe2\x82\xac"); // "Az5 é€"
    const std::vector<std::string> lines = probe.ReadUntil("Text U+20AC");
    std::vector<std::string> texts;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(texts),
        [](const std::string& l) { return l.starts_with("Text"); });
    // The Space key stands for its character itself: no text follows it, so a Space taken as a
    // dialog key types nothing.
    const std::vector<std::string> expected { "Text U+0041", "Text U+007A", "Text U+0035", "Text U+00E9",
        "Text U+20AC" };
    EXPECT_EQ(texts, expected) << Joined(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "KeyDown key=32 shift=- repeat=0"), lines.end())
        << Joined(lines);
}

// Editing keys arrive as keys only. Each modifier reaches the key event, and Shift the typed
// text too; Ctrl with a letter is a shortcut whose letter arrives as a key only (the layer makes
// Ctrl+A to Ctrl+Z its control character); with Alt the text still comes, for the layer to judge.
TEST_P(ProbeWindow, KeysArriveWithTheirModifiersAndOnlyTheirText)
{
    struct Case {
        const char* name; // X's keysym name, after the modifiers held around it
        int key;
        const char* shift;
        const char* text = nullptr; // the one Text line, or none
    };
    const Case cases[] = {
        { "Return", 13, "-" },
        { "KP_Enter", 13, "-" },
        { "Tab", 9, "-" },
        { "shift+Tab", 9, "shift" },
        { "BackSpace", 8, "-" },
        { "Escape", 27, "-" },
        { "Home", 36, "-" },
        { "End", 35, "-" },
        { "Delete", 46, "-" },
        { "Left", 37, "-" },
        { "a", 65, "-", "Text U+0061" },
        { "shift+a", 65, "shift", "Text U+0041" },
        { "ctrl+a", 65, "ctrl" },
        { "ctrl+z", 90, "ctrl" },
        { "ctrl+shift+z", 90, "shift+ctrl" },
        { "alt+a", 65, "alt", "Text U+0061" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe.Key(c.name);
        const std::string key = "key=" + std::to_string(c.key) + " ";
        const std::vector<std::string> lines = probe.ReadUntil("KeyUp " + key);
        const std::string down = "KeyDown " + key + "shift=" + c.shift + " repeat=0";
        EXPECT_NE(std::find(lines.begin(), lines.end(), down), lines.end()) << Joined(lines);
        std::vector<std::string> texts;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(texts),
            [](const std::string& l) { return l.starts_with("Text"); });
        EXPECT_EQ(texts, c.text ? std::vector<std::string> { c.text } : std::vector<std::string> {})
            << Joined(lines);
    }
}

// A held key repeats as presses marked as repeats, each with its text, and goes up once.
TEST_P(ProbeWindow, HeldKeyRepeatsWithItsText)
{
    probe.Key("x", 800); // past the server's repeat delay of 660 ms
    const std::vector<std::string> lines = probe.ReadUntil("KeyUp key=88 ");
    const auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    EXPECT_EQ(count("KeyDown key=88 shift=- repeat=0"), 1) << Joined(lines);
    const auto repeats = count("KeyDown key=88 shift=- repeat=1");
    EXPECT_GE(repeats, 1) << Joined(lines);
    EXPECT_EQ(count("Text U+0078"), repeats + 1) << Joined(lines);
    EXPECT_EQ(count("KeyUp key=88 shift=- repeat=0"), 1) << Joined(lines);
}

TEST_P(ProbeWindow, ResizeHandsOverANewSurface)
{
    probe.Key("r");
    EXPECT_EQ(Line("Resize"), "Resize 400x300");
    ASSERT_TRUE(probe.WaitForPixel(client.X + 399, client.Y + 299, probe::kBackground));
    const TGeometry resized = probe.Geometry(window);
    EXPECT_EQ(resized.Width, probe::kResizedWidth);
    EXPECT_EQ(resized.Height, probe::kResizedHeight);
    for (int x = probe::kRampLeft; x < probe::kRampLeft + 256; x += 15)
        EXPECT_EQ(probe.Pixel(client.X + x, client.Y + probe::kRampY), probe::PixelAt(x, probe::kRampY));
}

TEST_P(ProbeWindow, ClipboardTextRoundTrips)
{
    probe.Key("c");
    EXPECT_EQ(Line("Clipboard"), std::string("Clipboard ") + probe::kClipboardText);
}

TEST_P(ProbeWindow, DeleteWindowMessageClosesAndExitsCleanly)
{
    probe.Close();
    EXPECT_EQ(Line("Close"), "Close");
    EXPECT_EQ(probe.WaitExit(), 0);
    EXPECT_EQ(probe.Stderr(), "");
    const std::vector<std::string> after = probe.ReadUntil("Close", 0);
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const std::string& l) { return l == "Close"; }))
        << "a second Close:\n"
        << Joined(after);
}

// SDL would drop a press that comes right after the window took the focus, as this one does.
struct ProbeJustMapped : OnBackend { };

TEST_P(ProbeJustMapped, FirstClickArrives)
{
    TXvfb xvfb;
    TProgram probe(xvfb.Display(), BACKEND_PROBE_PATH, {}, Env());
    const TWindowId window = probe.WaitForWindow(probe::kTitle);
    ASSERT_NE(window, 0u) << probe.Stderr();
    const TGeometry client = probe.Geometry(window);
    probe.Click(client.X + 100, client.Y + 200);
    EXPECT_EQ(probe.WaitForLine("MouseDown").value_or(probe.Stdout()),
        "MouseDown left x=100 y=200 clicks=1 shift=left");
}

// A 16-bit screen gives a window surface of another layout: the backend hands out a 0x00RRGGBB
// copy and converts on presenting, also after a resize.
struct ProbeOn16BitScreen : OnBackend {
    // The client area once the patch shows, 0x336699 to 5-6-5 bits and back, with the pointer
    // (and so the keyboard focus) in the window; nothing when it never shows.
    static std::optional<TGeometry> Shown(TProgram& probe)
    {
        const TWindowId window = probe.WaitForWindow(probe::kTitle);
        if (!window)
            return std::nullopt;
        const TGeometry client = probe.Geometry(window);
        if (!probe.WaitForPixel(client.X + probe::kPatchLeft, client.Y + probe::kPatchTop, 0x31659C))
            return std::nullopt;
        probe.Move(client.X + 350, client.Y + 350);
        return client;
    }
};

TEST_P(ProbeOn16BitScreen, PixelsArriveConverted)
{
    TXvfb xvfb(1280, 1024, 16);
    TProgram probe(xvfb.Display(), BACKEND_PROBE_PATH, {}, Env());
    const std::optional<TGeometry> shown = Shown(probe);
    ASSERT_TRUE(shown) << probe.Stderr();
    const TGeometry client = *shown;
    // 0xC0C0C0 to 5-6-5 bits and back.
    EXPECT_EQ(probe.Pixel(client.X + probe::kPatchRight, client.Y + probe::kPatchTop), 0xC5C2C5u);
    probe.Key("r");
    ASSERT_EQ(probe.WaitForLine("Resize").value_or(probe.Stdout()), "Resize 400x300");
    EXPECT_TRUE(probe.WaitForPixel(client.X + 399, client.Y + 299, 0xC5C2C5u));
    EXPECT_EQ(probe.Pixel(client.X + probe::kPatchLeft, client.Y + probe::kPatchTop), 0x31659Cu);
}

// Rows of a 16-bit image are padded to whole 32-bit words: a window of odd width takes two bytes
// more a row than its pixels, in shared memory (or the server refuses every picture) and in plain
// images (or the backend writes past them), and the rows must not shear.
TEST_P(ProbeOn16BitScreen, OddWidthRowsArriveWhole)
{
    for (const bool shm : { true, false }) {
        SCOPED_TRACE(shm ? "with MIT-SHM" : "without MIT-SHM");
        TXvfb xvfb(2880, 1800, 16,
            shm ? std::vector<std::string> {} : std::vector<std::string> { "-extension", "MIT-SHM" });
        TProgram probe(xvfb.Display(), BACKEND_PROBE_PATH, {}, Env());
        const std::optional<TGeometry> shown = Shown(probe);
        ASSERT_TRUE(shown) << probe.Stderr();
        const TGeometry client = *shown;
        probe.Key("g");
        ASSERT_EQ(probe.WaitForLine("Resize").value_or(probe.Stdout()), "Resize 1723x725");
        const int right = client.X + probe::kGrownWidth - 1, bottom = client.Y + probe::kGrownHeight - 1;
        EXPECT_TRUE(probe.WaitForPixel(right, bottom, 0xC5C2C5u)) << probe.Stderr();
        EXPECT_EQ(probe.Pixel(right, client.Y), 0xC5C2C5u);
        // A row a pixel too long or short would move the patch's lower corner by its 70 rows.
        EXPECT_EQ(
            probe.Pixel(client.X + probe::kPatchRight - 1, client.Y + probe::kPatchBottom - 1), 0x31659Cu);
        EXPECT_EQ(probe.Pixel(client.X + probe::kPatchRight, client.Y + probe::kPatchBottom - 1), 0xC5C2C5u);
        probe.Close();
        EXPECT_EQ(probe.WaitExit(), 0);
        EXPECT_EQ(probe.Stderr().find("refused"), std::string::npos) << probe.Stderr();
    }
}

struct ProbeWithoutDisplay : OnBackend { };

TEST_P(ProbeWithoutDisplay, FailsWithOneLineOnStderr)
{
    TProgram probe("", BACKEND_PROBE_PATH, {}, Env());
    const std::optional<int> status = probe.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    const std::string err = probe.Stderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_EQ(probe.Stdout(), "");
}

// The native backend alone, for what the SDL2 backend leaves to SDL or does not offer.
struct NativeProbe : ::testing::Test {
    void SetUp() override
    {
        const TWindowId window = probe.WaitForWindow(probe::kTitle);
        ASSERT_NE(window, 0u) << probe.Stderr();
        const TGeometry client = probe.Geometry(window);
        probe.Move(client.X + 350, client.Y + 350); // the keyboard focus follows the pointer
    }

    TXvfb xvfb;
    TProgram probe { xvfb.Display(), BACKEND_PROBE_PATH, {}, BackendEnv("x11") };
};

// Keys that only start a character (dead keys) are composed with the next one; the table of
// sequences is read only then.
TEST_F(NativeProbe, DeadKeyThenLetterTypesTheComposedCharacter)
{
    probe.Key("dead_acute");
    probe.Key("e");
    const std::vector<std::string> lines = probe.ReadUntil("Text");
    EXPECT_EQ(lines.empty() ? "" : lines.back(), "Text U+00E9") << Joined(lines);
}

// The picture presented right after mapping the window is drawn after the map's exposure: that
// exposure asks for nothing more, so the window is sent once at start.
TEST_F(NativeProbe, FirstPictureAnswersTheExposureOfTheMap)
{
    probe.Key("x");
    const std::vector<std::string> lines = probe.ReadUntil("KeyDown");
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l == "Expose"; }))
        << Joined(lines);
}

// Descriptors watched through the backend are served from its loop, which then wakes.
TEST_F(NativeProbe, WatchedDescriptorIsServedFromTheLoop)
{
    probe.Key("w");
    EXPECT_EQ(probe.WaitForLine("Watched").value_or(probe.Stdout()), "Watched 1");
    EXPECT_EQ(probe.WaitForLine("None").value_or(probe.Stdout()), "None");
}

// A palette screen cannot show the framebuffer: the native backend says so in one line.
TEST(ProbeOn8BitScreen, NativeBackendExitsWithOneLine)
{
    TXvfb xvfb(1280, 1024, 8);
    TProgram probe(xvfb.Display(), BACKEND_PROBE_PATH, {}, BackendEnv("x11"));
    EXPECT_EQ(probe.WaitExit(), 1);
    const std::string err = probe.Stderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("TrueColor"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Backends, ProbeWindow, ::testing::ValuesIn(kBackends), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ProbeJustMapped, ::testing::ValuesIn(kBackends), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ProbeOn16BitScreen, ::testing::ValuesIn(kBackends), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ProbeWithoutDisplay, ::testing::ValuesIn(kBackends), BackendName);

}
