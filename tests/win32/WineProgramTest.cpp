// The Windows build of the program under Wine, on an Xvfb of its own with openbox: Wine shows the
// Win32 window's client area as an X window that openbox frames, so the client's place and
// pixels are read back from the X server and input arrives through XTEST, as a user's would.

#include "demo/AppIcon.h"
#include "tests/e2e/Harness.h"
#include "tests/win32/WineDesktop.h"
#include "tools/PngFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace e2e;

namespace {

constexpr const char* kTitle = "vornColorPicker";
constexpr int kOuterWidth = 700, kOuterHeight = 725, kScreenWidth = 1280, kScreenHeight = 1024;
constexpr uint32_t kFace = 0xC0C0C0, kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int kPickerLeft = 10, kPickerTop = 10;
constexpr int kSwatchInside[] = { 392 + 124, 512 + 32 };
constexpr int kEightColours[] = { 536 + 48, 312 + 16 };
constexpr int kEdit1[] = { 392 + 60, 216 + 12 };
constexpr int kEdit2[] = { 392 + 60, 256 + 12 };

struct TArea {
    int Left, Top, Width, Height;
    bool Contains(int x, int y) const
    {
        return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
    }
};

// The controls that show text, whose glyphs are Windows' own: everything else is compared.
constexpr TArea kTextControls[] = {
    { 392, 464, 89, 33 }, // Button1
    { 392, 216, 121, 24 }, { 392, 256, 121, 24 }, { 392, 288, 121, 24 }, { 392, 328, 121, 24 }, // edits
    { 280, 224, 106, 16 }, { 280, 264, 106, 16 }, { 280, 296, 106, 16 }, { 280, 336, 106, 16 }, // labels
    { 352, 536, 30, 16 }, // the swatch's label
    { 392, 368, 97, 17 }, { 392, 400, 97, 17 }, { 392, 432, 97, 17 }, // check boxes
    { 536, 216, 97, 209 }, // the speed buttons
};

// The desktop's DPI as the prefix's registry gives it (LogPixels), from before the program starts to
// after it ended; the standard 96 is the prefix's own.
struct TWineDpi {
    explicit TWineDpi(int dpi)
        : Dpi(dpi)
    {
        if (Dpi != 96)
            Set(Dpi);
    }
    ~TWineDpi()
    {
        if (Dpi != 96)
            Set(96);
    }
    static void Set(int dpi)
    {
        TProgram reg("", WINE_PATH,
            { "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                std::to_string(dpi), "/f" },
            kWineEnvironment);
        EXPECT_EQ(reg.WaitExit(10000), 0) << reg.Stderr();
        TFreshWinePrefix read; // the next program's Wine starts with the value
    }
    const int Dpi;
};

class WineProgram : public TWineDesktop, public TWineDpi, public ::testing::Test {
protected:
    WineProgram()
        : WineProgram(1)
    { }
    // At `times` the standard DPI, on a screen that holds the window.
    explicit WineProgram(int times)
        : TWineDesktop(times == 1 ? kScreenWidth : 1600, times == 1 ? kScreenHeight : 1600)
        , TWineDpi(96 * times)
        , scale(times)
    { }

    void SetUp() override
    {
        window = program.WaitForWindow(kTitle, 30000);
        ASSERT_NE(window, 0u) << "no window; stderr:\n" << program.Stderr();
        client = program.Geometry(window);
        // Wait for the first frame: the picker's top-left cell is black inside its white bevel.
        ASSERT_TRUE(program.WaitForPixel(
            client.X + scale * (kPickerLeft + 6), client.Y + scale * (kPickerTop + 6), kBlack, 10000));
    }

    uint32_t At(int x, int y) { return program.Pixel(client.X + x, client.Y + y); }
    bool WaitFor(int x, int y, uint32_t rgb)
    {
        return program.WaitForPixel(client.X + x, client.Y + y, rgb, 5000);
    }
    // Paced as a person types: Wine reads X's keyboard state per key, and keys that come faster
    // than its desktop process follows the focus land before it.
    void ClickAt(const int (&point)[2])
    {
        program.Click(client.X + point[0], client.Y + point[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    void Key(const std::string& name)
    {
        program.Key(name);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    // The headless picture of the same client size after the same actions.
    TPngPixels Headless(std::vector<std::string> actions)
    {
        const std::string path = (std::filesystem::path(::testing::TempDir()) / "wine-snapshot.png").string();
        actions.insert(actions.begin(),
            { path, "resize:" + std::to_string(client.Width) + "," + std::to_string(client.Height) });
        TProgram snapshot("", SNAPSHOT_PATH, actions, { "VORN_SCALE=" + std::to_string(scale) });
        EXPECT_EQ(snapshot.WaitExit(20000), 0) << snapshot.Stderr();
        TPngPixels image = ReadPng(path.c_str());
        std::filesystem::remove(path);
        return image;
    }

    // Every pixel outside the text controls as the headless backend draws it; the differences.
    std::string DifferencesFromHeadless(const std::vector<std::string>& actions)
    {
        const TPngPixels expected = Headless(actions);
        if (expected.Width != client.Width || expected.Height != client.Height)
            return "no headless picture of the client's size";
        std::string differences;
        const double end = NowMs() + 5000;
        do {
            const std::vector<uint32_t> screen
                = program.Pixels(client.X, client.Y, client.Width, client.Height);
            int count = 0;
            differences.clear();
            for (int y = 0; y < client.Height; ++y)
                for (int x = 0; x < client.Width; ++x) {
                    const bool text = std::any_of(std::begin(kTextControls), std::end(kTextControls),
                        [&](const TArea& a) { return a.Contains(x / scale, y / scale); });
                    const size_t i = static_cast<size_t>(y * client.Width + x);
                    if (!text && screen[i] != expected.Pixels[i] && ++count <= 5)
                        differences += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            if (count == 0)
                return {};
            differences = std::to_string(count) + " pixels differ:" + differences;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (NowMs() < end);
        return differences;
    }

    std::string ReadClipboard()
    {
        TProgram reader(xvfb.Display(), XCLIP_PATH, { "-selection", "clipboard", "-o" });
        reader.WaitExit(5000);
        return reader.Stdout();
    }

    const int scale; // device pixels per logical one
    TProgram program { xvfb.Display(), WINE_PATH, { VORNCOLORPICKER_EXE }, kWineEnvironment };
    TWindowId window = 0;
    TGeometry client;
};

// The Win32 frame lies round the client evenly but for the caption: the outer rectangle it gives
// is the form's size, centred on the screen's work area (Xvfb has no task bar).
TEST_F(WineProgram, OuterSizeCentredAndTheClientIsTheHeadlessPicture)
{
    EXPECT_EQ(client.Title, kTitle);
    const int border = (kOuterWidth - client.Width) / 2;
    const int caption = kOuterHeight - client.Height - 2 * border;
    ASSERT_GT(border, 0);
    ASSERT_GT(caption, 0);
    EXPECT_EQ(client.X - border, (kScreenWidth - kOuterWidth) / 2);
    EXPECT_EQ(client.Y - border - caption, (kScreenHeight - kOuterHeight) / 2);
    EXPECT_EQ(DifferencesFromHeadless({}), "");
}

// At twice the standard DPI the program, per-monitor aware by its manifest, has Windows' DPI for its
// window and draws at scale 2: the outer window twice the form's size, everything but text the
// headless picture at scale 2, and a click lands on the cell drawn under it.
class WineProgramAtTwiceTheDpi : public WineProgram {
protected:
    WineProgramAtTwiceTheDpi()
        : WineProgram(2)
    { }
};

TEST_F(WineProgramAtTwiceTheDpi, DrawsAtScaleTwoAndClicksLandOnTheCells)
{
    // Windows' frame at that DPI round the client, evenly but for the caption, as at 96 DPI.
    const int border = (2 * kOuterWidth - client.Width) / 2;
    const int caption = 2 * kOuterHeight - client.Height - 2 * border;
    EXPECT_GT(border, 0);
    EXPECT_GT(caption, 0);
    EXPECT_LT(caption + 2 * border, 2 * 60) << "the client is not the form's size less a frame";
    EXPECT_EQ(DifferencesFromHeadless({}), "");
    // The second cell of the first row of 512 colours, at logical (10 + 4 + 15, 10 + 4 + 5).
    const int cellX = 2 * (kPickerLeft + 4 + 15), cellY = 2 * (kPickerTop + 4 + 5);
    program.Click(client.X + cellX, client.Y + cellY);
    EXPECT_TRUE(program.WaitForPixel(
        client.X + 2 * kSwatchInside[0], client.Y + 2 * kSwatchInside[1], At(cellX, cellY), 5000))
        << "the swatch shows the cell";
}

// Captions laid out for the classic dialog font fit at their widths: the prefix gives its name a face
// of the same metrics as the one the Linux build takes, so the labels' text is whole and where the
// headless picture has it, a pixel either way for the glyphs' own shading.
TEST_F(WineProgram, LabelsShowTheirWholeTextWhereTheHeadlessPictureHasIt)
{
    const TPngPixels expected = Headless({});
    ASSERT_EQ(expected.Width, client.Width);
    const std::vector<uint32_t> screen = program.Pixels(client.X, client.Y, client.Width, client.Height);
    // The columns of dark ink in an area, first and last.
    const auto ink = [&](const std::vector<uint32_t>& pixels, const TArea& a) {
        int first = a.Left + a.Width, last = -1;
        for (int y = a.Top; y < a.Top + a.Height; ++y)
            for (int x = a.Left; x < a.Left + a.Width; ++x)
                if ((pixels[static_cast<size_t>(y * client.Width + x)] & 0xFF) < 0x60) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair { first, last };
    };
    for (const TArea& label :
        { kTextControls[5], kTextControls[6], kTextControls[7], kTextControls[8], kTextControls[9] }) {
        const auto [first, last] = ink(screen, label);
        const auto [headlessFirst, headlessLast] = ink(expected.Pixels, label);
        EXPECT_NEAR(first, headlessFirst, 1) << "the label at (" << label.Left << ", " << label.Top << ")";
        EXPECT_NEAR(last, headlessLast, 1) << "the label at (" << label.Left << ", " << label.Top << ")";
    }
}

// The icon resource at the sizes Windows shows, sent with WM_SETICON: Wine hands them on to X.
TEST_F(WineProgram, IconsAreTheProgramsAtThirtyTwoAndSixteenPixels)
{
    const std::vector<uint32_t> icons = program.Property32(window, "_NET_WM_ICON");
    ASSERT_EQ(icons.size(), 2u + 32 * 32 + 2 + 16 * 16);
    EXPECT_EQ(icons[0], 32u);
    EXPECT_EQ(icons[1], 32u);
    const std::vector<uint32_t> pixels = AppIconPixels();
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), icons.begin() + 2))
        << "the 32-pixel icon is the program's";
    EXPECT_EQ(icons[2 + 32 * 32], 16u);
}

TEST_F(WineProgram, ClickedCellsShowInTheSwatch)
{
    ClickAt(kEightColours);
    ASSERT_TRUE(WaitFor(kPickerLeft + 100, kPickerTop + 50, kFace)) << "8 colours: the picker shrinks";
    // The cells of 8 colours are 10 pixels with a 4-pixel bevel: the second cell of the first row.
    program.Click(client.X + kPickerLeft + 4 + 15, client.Y + kPickerTop + 4 + 5);
    const uint32_t cell = At(kPickerLeft + 4 + 15, kPickerTop + 4 + 5);
    EXPECT_NE(cell, kBlack);
    EXPECT_TRUE(WaitFor(kSwatchInside[0], kSwatchInside[1], cell)) << "the swatch shows the cell";
    EXPECT_EQ(DifferencesFromHeadless({ "click:584,328", "click:29,19" }), "");
}

// From the first edit Tab goes on to the second, typing replaces its selected text, and Return
// (seen by the form first, its key preview) applies it: the bevel's light colour, $BBGGRR.
TEST_F(WineProgram, TabTypeAndReturnSetTheBevelsLight)
{
    ClickAt(kEdit1);
    Key("Tab");
    for (const char* digit : { "2", "5", "5" })
        Key(digit);
    Key("Return");
    EXPECT_TRUE(WaitFor(kPickerLeft + 1, kPickerTop + 1, 0xFF0000));
    const std::vector<std::string> actions { "click:452,228", "key:Tab", "type:255", "key:Return" };
    EXPECT_EQ(DifferencesFromHeadless(actions), "");
    // Escape in an edit changes nothing.
    Key("Escape");
    EXPECT_EQ(DifferencesFromHeadless(actions), "");
}

// Wine bridges the Windows clipboard and the X one both ways.
TEST_F(WineProgram, PasteFromXclipAndCopyReadBackByXclip)
{
    TProgram writer(
        xvfb.Display(), "/bin/sh", { "-c", "printf '$0000FF' | xclip -selection clipboard -loops 3" });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ClickAt(kEdit2);
    Key("ctrl+a");
    Key("ctrl+v");
    Key("Return");
    // $BBGGRR: red.
    EXPECT_TRUE(WaitFor(kPickerLeft + 1, kPickerTop + 1, 0xFF0000)) << "the pasted colour lights the bevel";

    ClickAt(kEdit1);
    Key("ctrl+a");
    Key("ctrl+c");
    std::string copied;
    for (const double end = NowMs() + 5000; copied != "4" && NowMs() < end;) {
        copied = ReadClipboard();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(copied, "4");
}

// A text longer than a paste takes is refused whole: the edit keeps what it had, nothing of the
// text's start in it. The click leaves the caret at the end of the text, as End does after the paste;
// the two pictures are compared in the same phase of the caret's blinking.
TEST_F(WineProgram, PasteLongerThanTheLimitLeavesTheEditAsItWas)
{
    const std::string file = ::testing::TempDir() + "wine_long_paste.txt";
    std::ofstream(file, std::ios::binary)
        << "$0000FF" << std::string(16 * 1024 * 1024 - 6, ' '); // 16 MiB + 1
    TProgram writer(xvfb.Display(), XCLIP_PATH, { "-quiet", "-selection", "clipboard", "-i", file });
    const TArea edit = kTextControls[2];
    const auto pixels
        = [&] { return program.Pixels(client.X + edit.Left, client.Y + edit.Top, edit.Width, edit.Height); };
    ClickAt(kEdit2);
    const std::vector<uint32_t> clicked = pixels();
    Key("ctrl+a");
    Key("ctrl+v");
    Key("End");
    bool same = false;
    for (const double end = NowMs() + 10000; !same && NowMs() < end;) {
        same = pixels() == clicked;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(same) << "the edit changed";
    std::filesystem::remove(file);
}

TEST_F(WineProgram, ClosedThroughTheWindowManagerEndsWithStatusZero)
{
    program.CloseThroughManager(window);
    EXPECT_EQ(program.WaitExit(10000), 0);
}

// taskkill without /F posts WM_CLOSE to the program's windows.
TEST_F(WineProgram, WmCloseEndsWithStatusZero)
{
    TProgram taskkill("", WINE_PATH, { "taskkill", "/IM", "vorncolorpicker.exe" }, kWineEnvironment);
    taskkill.WaitExit(10000);
    EXPECT_EQ(program.WaitExit(10000), 0);
}

// Wine turns SIGINT into the console's Ctrl+C event (the program is a console program).
TEST_F(WineProgram, CtrlCEndsWithStatusZero)
{
    kill(program.Pid(), SIGINT);
    EXPECT_EQ(program.WaitExit(10000), 0);
}

} // namespace
