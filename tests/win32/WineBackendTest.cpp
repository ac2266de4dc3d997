// The Win32 backend under Wine on Xvfb with openbox, through backend_probe, which prints each event
// the backend translates: real X input arrives at the Win32 window as Windows' messages, and these
// tests read what the backend made of them (wheel notches, its own click counting, the capture, the
// UTF-16 halves of a character beyond the first plane, dead keys).

#include "tests/e2e/Harness.h"
#include "tests/e2e/ProbePicture.h"
#include "tests/win32/WineDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;

namespace {

// A Windows console program ends its lines with CR LF.
std::string Unix(std::string line)
{
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct WineBackend : TWineDesktop, ::testing::Test {
    void SetUp() override
    {
        window = probe.WaitForWindow(probe::kTitle, 30000);
        ASSERT_NE(window, 0u) << "no window; stderr:\n" << probe.Stderr();
        client = probe.Geometry(window);
        ASSERT_TRUE(probe.WaitForPixel(
            client.X + probe::kPatchLeft, client.Y + probe::kPatchTop, probe::kPatch, 10000))
            << "the first frame never showed";
        probe.Move(client.X + 350, client.Y + 350);
        ASSERT_TRUE(probe.WaitForLine("MouseMove", 5000)) << probe.Stdout();
        // Wine's desktop process follows the focus a moment after the window manager gave it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    // Paced as a person clicks (well within a double click's time): under load Wine can lose a click
    // that comes hard on the one before.
    void Click(int x, int y, TButton button = TButton::Left)
    {
        probe.Click(client.X + x, client.Y + y, button);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::string Line(const std::string& prefix)
    {
        return Unix(
            probe.WaitForLine(prefix, 5000).value_or("(no " + prefix + " line) in:\n" + probe.Stdout()));
    }
    // The Text lines up to the one expected.
    std::vector<std::string> Texts(const std::string& last)
    {
        std::vector<std::string> lines = probe.ReadUntil(last, 5000);
        std::transform(lines.begin(), lines.end(), lines.begin(), Unix);
        std::vector<std::string> texts;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(texts),
            [](const std::string& l) { return l.starts_with("Text"); });
        if (lines.empty() || lines.back() != last)
            texts.push_back("(no " + last + ") in:\n" + Joined(lines));
        return texts;
    }

    TProgram probe { xvfb.Display(), WINE_PATH, { BACKEND_PROBE_EXE }, kWineEnvironment };
    TWindowId window = 0;
    TGeometry client;
};

// X's wheel buttons come as WM_MOUSEWHEEL and WM_MOUSEHWHEEL of one WHEEL_DELTA each: a notch each,
// away from the user and to the right above 0.
TEST_F(WineBackend, WheelButtonsArriveAsOneNotchEach)
{
    struct Case {
        int button;
        const char* line;
    };
    const Case cases[] = {
        { 4, "Wheel x=0 y=1" },
        { 5, "Wheel x=0 y=-1" },
        { 6, "Wheel x=-1 y=0" },
        { 7, "Wheel x=1 y=0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Click(300, 300, static_cast<TButton>(c.button));
        EXPECT_EQ(Line("Wheel"), c.line);
    }
}

// The window class has no CS_DBLCLKS: the second press is counted by the toolkit's rule, and comes
// as a press of its own.
TEST_F(WineBackend, DoubleClickCountsOneThenTwoAndThenOneAgainElsewhere)
{
    Click(200, 300);
    Click(200, 300);
    EXPECT_EQ(Line("MouseDown"), "MouseDown left x=200 y=300 clicks=1 shift=left");
    EXPECT_EQ(Line("MouseDown"), "MouseDown left x=200 y=300 clicks=2 shift=left");
    Click(400, 300); // far from the last press: a new count
    EXPECT_EQ(Line("MouseDown"), "MouseDown left x=400 y=300 clicks=1 shift=left");
}

// The probe captures the mouse while the left button is down: the release outside the window still
// comes to it, in its client coordinates.
TEST_F(WineBackend, ReleaseOutsideTheCapturingWindowArrivesWithOutsideCoordinates)
{
    probe.Move(client.X + 50, client.Y + 50);
    probe.Press(TButton::Left);
    EXPECT_EQ(Line("MouseDown"), "MouseDown left x=50 y=50 clicks=1 shift=left");
    probe.Move(client.X + 800, client.Y + 40);
    probe.Release(TButton::Left);
    EXPECT_EQ(Line("MouseUp"), "MouseUp left x=800 y=40 shift=-");
}

// The halves of a character beyond the first plane come as two WM_CHAR (Wine makes none of X's keys
// for one: they are posted here as a Windows program receives them): one character of the two, and
// a half alone is no character. A dead key goes through TranslateMessage with the next letter.
TEST_F(WineBackend, Utf16HalvesMakeOneCharacterAndDeadKeysCompose)
{
    struct Case {
        std::vector<std::string> units;
        const char* text;
    };
    const Case cases[] = {
        { { "D83D", "DE00" }, "Text U+1F600" },
        { { "DE00", "62" }, "Text U+0062" }, // a low half alone: nothing, then b
        { { "D83D", "63" }, "Text U+0063" }, // a high half not followed by a low one: dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> args { POST_CHARS_EXE, probe::kTitle };
        args.insert(args.end(), c.units.begin(), c.units.end());
        TProgram post("", WINE_PATH, args, kWineEnvironment);
        ASSERT_EQ(post.WaitExit(10000), 0) << post.Stderr();
        EXPECT_EQ(Texts(c.text), std::vector<std::string> { c.text });
    }
    probe.Key("dead_acute");
    probe.Key("e");
    EXPECT_EQ(Texts("Text U+00E9"), std::vector<std::string> { "Text U+00E9" });
}

} // namespace
