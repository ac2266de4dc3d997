// The real program on an X server of its own, no window manager: real X input through XTEST,
// pixels read back from the screen and compared with what the headless backend draws for the
// same input (the snapshot tool), so the SDL2 path is proven to show the same picture.

#include "tests/e2e/Backends.h"
#include "tests/e2e/DemoWindow.h"
#include "tests/e2e/Harness.h"
#include "tests/e2e/Snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <tuple>

#ifdef VORNCOLORPICKER_PATH

using namespace e2e;

namespace {

struct TCheckPoint {
    int X, Y; // relative to the element
    uint32_t Rgb;
};

// The backend to run on, and for the tests that need one a point on the screen.
using TRun = std::tuple<std::string, std::pair<int, int>>;

std::string RunName(const ::testing::TestParamInfo<TRun>& info)
{
    const auto& [backend, point] = info.param;
    if (point == std::pair { 0, 0 })
        return backend;
    return backend + "_" + std::to_string(point.first) + "x" + std::to_string(point.second);
}

// One Xvfb and one program per test, so ctest -j runs them side by side; each on every backend.
struct ProgramWindow : ::testing::TestWithParam<TRun> {
    void SetUp() override
    {
        window = program.WaitForWindow(kTitle, 20000);
        ASSERT_NE(window, 0u) << "no window; " << Whereabouts();
        client = program.Geometry(window);
        // The first frame: a cell of the picker and the swatch.
        ASSERT_TRUE(WaitFor(kPickerLeft + 15, kPickerTop + 5, 0x500000, 20000))
            << "the first frame never showed; " << Whereabouts();
        ASSERT_TRUE(WaitFor(kSwatchInside[0], kSwatchInside[1], kGrey));
        // Keyboard focus follows the pointer without a window manager.
        Move(kNeutral[0], kNeutral[1]);
    }

    // For a failure message: whether the program still runs, and what it said.
    std::string Whereabouts()
    {
        const std::optional<int> status = program.WaitExit(0);
        std::string text = status ? "exited with " + std::to_string(*status) : "still running";
        if (!status) {
            std::ifstream wchan("/proc/" + std::to_string(program.Pid()) + "/wchan");
            std::string where;
            if (wchan >> where)
                text += " (waiting in " + where + ")";
        }
        return text + "; stderr:\n" + program.Stderr();
    }

    // Client coordinates to the screen.
    uint32_t At(int x, int y) { return program.Pixel(client.X + x, client.Y + y); }
    bool WaitFor(int x, int y, uint32_t rgb, int timeoutMs = 5000)
    {
        return program.WaitForPixel(client.X + x, client.Y + y, rgb, timeoutMs);
    }
    void Move(int x, int y) { program.Move(client.X + x, client.Y + y); }
    void Click(int x, int y, TButton button = TButton::Left)
    {
        program.Click(client.X + x, client.Y + y, button);
    }
    void ClickAt(const int (&point)[2]) { Click(point[0], point[1]); }

    TImage Screen()
    {
        return { kClientWidth, kClientHeight,
            program.Pixels(client.X, client.Y, kClientWidth, kClientHeight) };
    }

    // Polls until the screen shows the expected picture in every area; the differences if it never does.
    // The screen matches what the headless backend draws after the same actions.
    void ExpectSameAsHeadless(const std::vector<std::string>& actions, std::initializer_list<TArea> areas)
    {
        ExpectScreenIsHeadless([this] { return Screen(); }, actions, areas);
    }

    // Points relative to an element's top-left corner, once they all show their colour: a frame
    // of several rectangles reaches the server as several requests, and a read may fall between
    // them. The points that never do are reported.
    void ExpectPoints(int left, int top, const std::vector<TCheckPoint>& points, const char* what)
    {
        const auto wrong = [&] {
            const TImage screen = Screen();
            std::vector<TCheckPoint> seen;
            for (const TCheckPoint& p : points)
                if (const uint32_t rgb = screen.At(left + p.X, top + p.Y); rgb != p.Rgb)
                    seen.push_back({ p.X, p.Y, rgb });
            return seen;
        };
        std::vector<TCheckPoint> seen = wrong();
        for (int tries = 0; !seen.empty() && tries < 100; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            seen = wrong();
        }
        for (const TCheckPoint& p : seen)
            ADD_FAILURE() << what << " pixel " << p.X << ", " << p.Y << " is " << std::hex << p.Rgb;
    }
    void ExpectPicker(const std::vector<TCheckPoint>& points)
    {
        ExpectPoints(kPickerLeft, kPickerTop, points, "picker");
    }

    // Input is handled in order: once a later click has visibly taken effect, every earlier one has
    // been handled too. "8 color" shrinks the picker to 49 x 29 and uncovers the background.
    void WaitUntilHandled()
    {
        Move(kNeutral[0], kNeutral[1]);
        ClickAt(kEightColours);
        ASSERT_TRUE(WaitFor(kPickerLeft + 100, kPickerTop + 50, kFace))
            << "the later click never took effect";
    }

    TXvfb xvfb;
    TProgram program { xvfb.Display(), VORNCOLORPICKER_PATH, {}, BackendEnv(std::get<0>(GetParam())) };
    TWindowId window = 0;
    TGeometry client;
};

TEST_P(ProgramWindow, MappedCentredWithTitleSizeAndIcon)
{
    EXPECT_EQ(client.Title, kTitle);
    EXPECT_EQ(client.Width, kClientWidth);
    EXPECT_EQ(client.Height, kClientHeight);
    EXPECT_EQ(client.X, (1280 - kClientWidth) / 2);
    EXPECT_EQ(client.Y, (1024 - kClientHeight) / 2);
    const std::vector<uint32_t> icon = program.Property32(window, "_NET_WM_ICON");
    ASSERT_EQ(icon.size(), 2u + 32 * 32);
    EXPECT_EQ(icon[0], 32u);
    EXPECT_EQ(icon[1], 32u);
    // The name of its desktop entry (SDL names both halves after the executable, set before the
    // program can name itself).
    const std::vector<std::string> wmClass = program.PropertyStrings(window, "WM_CLASS");
    const bool native = std::get<0>(GetParam()) == std::string("x11");
    EXPECT_EQ(wmClass,
        (std::vector<std::string> { "vorncolorpicker", native ? "vornColorPicker" : "vorncolorpicker" }));
}

TEST_P(ProgramWindow, StartPictureOfPickerAndSwatch)
{
    const std::vector<TCheckPoint> picker = {
        { 0, 0, kWhite }, { 648, 0, kWhite }, { 3, 3, kWhite }, { 645, 3, kWhite }, // light bevel
        { 0, 88, kBlack }, { 648, 88, kBlack }, { 3, 85, kBlack }, { 645, 85, kBlack }, // dark bevel
        { 4, 4, kBlack }, { 14, 5, kBlack }, { 5, 14, kBlack }, { 644, 50, kBlack },
        { 640, 84, kBlack }, // grid
        { 5, 5, kBlack }, // cell 0
        { 15, 5, 0x500000 }, // cell 1: the red level runs along the row
        { 5, 15, 0x000050 }, // cell 64: the blue level runs down
        { 639, 83, kWhite }, // cell 511
        { 649, 0, kFace }, { 0, 89, kFace }, // just outside
    };
    ExpectPicker(picker);
    const int right = kSwatch.Width - 1, bottom = kSwatch.Height - 1;
    const std::vector<TCheckPoint> swatch = {
        { 0, 0, kBlack }, { right, 0, kBlack }, { 0, bottom, kBlack }, { right, bottom, kBlack },
        { 124, 0, kBlack }, { 0, 32, kBlack }, { right, 32, kBlack }, { 124, bottom, kBlack }, // the frame
        { 1, 1, kGrey }, { right - 1, bottom - 1, kGrey }, { 124, 32, kGrey }, // inside
        { -1, -1, kFace }, { kSwatch.Width, kSwatch.Height, kFace }, // just outside
    };
    ExpectPoints(kSwatch.Left, kSwatch.Top, swatch, "swatch");
}

// Every pixel of the window, text and focus mark included.
TEST_P(ProgramWindow, StartPictureIsTheHeadlessOne)
{
    ExpectSameAsHeadless({}, { kWholeWindow });
}

TEST_P(ProgramWindow, ClickOnCellShowsItsColourInTheSwatch)
{
    for (const TCellClick& c : kCellClicks) {
        SCOPED_TRACE(c.What);
        Click(kPickerLeft + c.X, kPickerTop + c.Y, c.Button);
        EXPECT_TRUE(WaitFor(kSwatchInside[0], kSwatchInside[1], c.Rgb))
            << "swatch shows " << std::hex << At(kSwatchInside[0], kSwatchInside[1]);
        EXPECT_EQ(At(kSwatch.Left + 1, kSwatch.Top + 1), c.Rgb);
        EXPECT_EQ(At(kSwatch.Left, kSwatch.Top), kBlack) << "the frame stays";
    }
}

TEST_P(ProgramWindow, ClickOnBevelOrOuterGridLineSelectsNothing)
{
    Click(kPickerLeft + 15, kPickerTop + 5);
    ASSERT_TRUE(WaitFor(kSwatchInside[0], kSwatchInside[1], 0x500000));
    struct Case {
        TButton button;
        int x, y;
    };
    const Case cases[] = {
        { TButton::Left, 1, 1 }, // light bevel
        { TButton::Right, 647, 87 }, // dark bevel
        { TButton::Middle, 4, 40 }, // left outer grid line
        { TButton::Left, 644, 50 }, // right outer grid line
        { TButton::Right, 300, 84 }, // bottom outer grid line
    };
    for (const Case& c : cases)
        Click(kPickerLeft + c.x, kPickerTop + c.y, c.button);
    WaitUntilHandled();
    EXPECT_EQ(At(kSwatchInside[0], kSwatchInside[1]), 0x500000u);
}

// One press and release per program: when the program lags a whole click behind the input, the
// pointer grab it drops after the first release can end while a second press is held, and X then
// gives that second release to the window under the pointer, not to the program.
struct ReleaseOutside : ProgramWindow { };

TEST_P(ReleaseOutside, LeftPressOnCellSelectsNothing)
{
    Move(kPickerLeft + 15, kPickerTop + 5);
    program.Press(TButton::Left);
    const auto [x, y] = std::get<1>(GetParam());
    program.Move(x, y); // screen coordinates
    program.Release(TButton::Left);
    WaitUntilHandled();
    EXPECT_EQ(At(kSwatchInside[0], kSwatchInside[1]), kGrey);
}

INSTANTIATE_TEST_SUITE_P(AboveLeftAndBelowRight, ReleaseOutside,
    ::testing::Combine(
        ::testing::ValuesIn(kBackends), ::testing::Values(std::pair { 100, 60 }, std::pair { 1200, 1000 })),
    RunName);

TEST_P(ProgramWindow, VerticalThenEightColours)
{
    ClickAt(kVertical);
    ExpectPicker({ { 88, 648, kBlack }, { 0, 0, kWhite }, { 88, 0, kWhite }, { 0, 647, kWhite },
        { 0, 648, kBlack }, { 5, 15, 0x500000 }, { 15, 5, 0x000050 }, { 89, 0, kFace }, { 100, 50, kFace },
        { 0, 649, kFace } });
    Move(kNeutral[0], kNeutral[1]);
    ExpectSameAsHeadless({ "click:584,272" }, { kWholeWindow });

    ClickAt(kEightColours);
    ExpectPicker({ { 28, 48, kBlack }, { 0, 0, kWhite }, { 5, 15, 0xFF0000 }, { 15, 5, 0x0000FF },
        { 29, 0, kFace }, { 0, 49, kFace }, { 88, 648, kFace } });
    Move(kNeutral[0], kNeutral[1]);
    ExpectSameAsHeadless({ "click:584,272", "click:584,328" }, { kWholeWindow });
}

TEST_P(ProgramWindow, CellSizeTypedIntoEdit4)
{
    ClickAt(kEightColours);
    ExpectPicker({ { 48, 28, kBlack }, { 49, 0, kFace } });
    ClickAt(kEdit4);
    program.Key("ctrl+a");
    program.Type("40");
    program.Key("Return");
    // 169 x 89: four cells of 40 across, two down.
    ExpectPicker({ { 168, 88, kBlack }, { 168, 0, kWhite }, { 0, 87, kWhite }, { 0, 88, kBlack },
        { 6, 6, kBlack }, { 50, 6, 0xFF0000 }, { 6, 50, 0x0000FF }, { 169, 0, kFace }, { 0, 89, kFace } });
    // The edit's caret blinks: compare the picker's part of the window only.
    ExpectSameAsHeadless({ "click:584,328", "click:452,340", "ctrl:A", "type:40", "key:Return" },
        { kPickerRegions[0], kPickerRegions[1] });
}

TEST_P(ProgramWindow, OwnPaletteChangesTheCells)
{
    ClickAt(kEightColours);
    ExpectPicker({ { 48, 28, kBlack }, { 6, 6, kBlack }, { 40, 20, kWhite } });
    ClickAt(kOwnPalette);
    ExpectPicker({ { 40, 20, 0xD0D0D0 }, { 6, 6, kWhite }, { 15, 5, 0xD0FFFF }, { 48, 28, kBlack } });
    Move(kNeutral[0], kNeutral[1]);
    ExpectSameAsHeadless({ "click:584,328", "click:398,440" }, { kPickerRegions[0], kPickerRegions[1] });

    ClickAt(kOwnPalette);
    ExpectPicker({ { 40, 20, kWhite }, { 6, 6, kBlack } });
}

TEST_P(ProgramWindow, TabIntoEdit1TypeAndEnterSetsTheBevel)
{
    program.Key("Tab");
    program.Type("7");
    program.Key("Return");
    // 655 x 95 with seven bevel rings.
    ExpectPicker({ { 654, 94, kBlack }, { 6, 6, kWhite }, { 6, 50, kWhite }, { 648, 94, kBlack },
        { 654, 50, kBlack }, { 7, 7, kBlack }, { 8, 8, kBlack }, { 18, 8, 0x500000 }, { 655, 0, kFace } });
    ExpectSameAsHeadless({ "key:Tab", "type:7", "key:Return" }, { kPickerRegions[0], kPickerRegions[1] });
}

TEST_P(ProgramWindow, TextOfEveryControlIsVisible)
{
    struct Control {
        const char* name;
        TArea area;
        int textLeft; // where the text may start inside the area, past a frame or a box
    };
    const Control controls[] = {
        { "Label1", { 312, 224, 74, 16 }, 0 },
        { "Label2", { 312, 264, 68, 16 }, 0 },
        { "Label3", { 312, 296, 71, 16 }, 0 },
        { "Label4", { 280, 336, 104, 16 }, 0 },
        { "Label5", { 352, 536, 30, 16 }, 0 },
        { "SpeedButton1", { 536, 216, 97, 33 }, 4 },
        { "SpeedButton2", { 536, 256, 97, 33 }, 4 },
        { "SpeedButton3", { 536, 312, 97, 33 }, 4 },
        { "SpeedButton4", { 536, 352, 97, 33 }, 4 },
        { "SpeedButton5", { 536, 392, 97, 33 }, 4 },
        { "Button1", { 392, 464, 89, 33 }, 6 },
        { "Edit1", { 392, 216, 121, 24 }, 3 },
        { "Edit2", { 392, 256, 121, 24 }, 3 },
        { "Edit3", { 392, 288, 121, 24 }, 3 },
        { "Edit4", { 392, 328, 121, 24 }, 3 },
        { "CheckBox1", { 392, 368, 97, 17 }, 18 },
        { "CheckBox2", { 392, 400, 97, 17 }, 18 },
        { "CheckBox3", { 392, 432, 97, 17 }, 18 },
    };
    for (const Control& c : controls) {
        // A band through the middle, where the text is and no frame or focus mark runs.
        const int top = c.area.Top + c.area.Height / 2 - 4;
        const int left = c.area.Left + c.textLeft;
        const int width = c.area.Width - 2 * c.textLeft;
        const std::vector<uint32_t> band = program.Pixels(client.X + left, client.Y + top, width, 8);
        ASSERT_FALSE(band.empty());
        // The background is what most of the band shows: the face, an edit's white, or the dithered
        // face of a button that is down.
        std::map<uint32_t, int> counts;
        for (const uint32_t p : band)
            ++counts[p];
        const uint32_t background
            = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                  return a.second < b.second;
              })->first;
        // Ink: far from the background in some channel, as anti-aliased glyph cores are.
        const auto ink = std::count_if(band.begin(), band.end(), [&](uint32_t p) {
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(int((p >> shift) & 255) - int((background >> shift) & 255)) > 64)
                    return true;
            return false;
        });
        EXPECT_GE(ink, 20) << c.name << " shows no text";
    }
    // The button's text is red.
    const std::vector<uint32_t> button = program.Pixels(client.X + 398, client.Y + 476, 77, 8);
    EXPECT_TRUE(std::any_of(button.begin(), button.end(), [](uint32_t p) {
        return (p >> 16) > 0xC0 && ((p >> 8) & 255) < 0x40 && (p & 255) < 0x40;
    })) << "Button1's caption is not red";
}

TEST_P(ProgramWindow, DeleteWindowMessageEndsWithStatusZeroAndNoOutput)
{
    program.Close(window);
    EXPECT_EQ(program.WaitExit(20000), 0);
    EXPECT_EQ(program.Stderr(), "");
    EXPECT_EQ(program.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, ProgramWindow,
    ::testing::Combine(::testing::ValuesIn(kBackends), ::testing::Values(std::pair { 0, 0 })), RunName);

// A close with an edit focused, its caret blinking, and the window's timers alive: never an X
// error, however soon after the start it comes.
struct CloseCycles : ::testing::TestWithParam<std::string> { };

TEST_P(CloseCycles, ClosingWithAnEditFocusedIsCleanEveryTime)
{
    TXvfb xvfb;
    for (int cycle = 0; cycle < 25; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        TProgram program(xvfb.Display(), VORNCOLORPICKER_PATH, {}, BackendEnv(GetParam()));
        const TWindowId window = program.WaitForWindow(kTitle, 20000);
        ASSERT_NE(window, 0u) << program.Stderr();
        const TGeometry client = program.Geometry(window);
        program.Click(client.X + kEdit4[0], client.Y + kEdit4[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(cycle % 5 * 20));
        program.Close(window);
        ASSERT_EQ(program.WaitExit(20000), 0) << program.Stderr();
        ASSERT_EQ(program.Stderr(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CloseCycles, ::testing::ValuesIn(kBackends), BackendName);

// The native backend hears of its window destroyed by another client as a close.
TEST(NativeProgram, WindowDestroyedFromOutsideEndsCleanly)
{
    TXvfb xvfb;
    TProgram program(xvfb.Display(), VORNCOLORPICKER_PATH, {}, BackendEnv("x11"));
    const TWindowId window = program.WaitForWindow(kTitle, 20000);
    ASSERT_NE(window, 0u) << program.Stderr();
    program.Destroy(window);
    EXPECT_EQ(program.WaitExit(20000), 0);
    EXPECT_EQ(program.Stderr(), "");
}

TEST(ProgramWithoutDisplay, FailsWithOneLineOnStderr)
{
    TProgram program("", VORNCOLORPICKER_PATH);
    const std::optional<int> status = program.WaitExit(20000);
    EXPECT_EQ(status, 1) << "128 and above: killed by a signal";
    const std::string err = program.Stderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_GT(err.size(), 1u);
    EXPECT_EQ(program.Stdout(), "");
}

}

#endif
