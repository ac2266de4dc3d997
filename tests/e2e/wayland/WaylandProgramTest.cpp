// The real program on real Wayland compositors, headless: on sway (which grants server-side
// decorations) the X11 end-to-end table runs on the native backend and on SDL2's Wayland driver,
// with keys from wtype, the pointer from our virtual pointer, the clipboard through wl-clipboard;
// on weston (no seat, no server-side decorations) the window draws its own frame.

#include "tests/e2e/Backends.h"
#include "tests/e2e/DemoWindow.h"
#include "tests/e2e/SelectionText.h"
#include "tests/e2e/wayland/Compositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <regex>
#include <thread>

#if defined(VORNCOLORPICKER_PATH)

using namespace e2e;

namespace {

// Centres of the edits, in client coordinates; Edit2 holds "$ffffff", Edit3 "$000000".
constexpr int kEdit2[] = { 392 + 60, 256 + 12 };
constexpr int kEdit3[] = { 392 + 60, 288 + 12 };
constexpr int kEdit2Word[] = { 392 + 20, 256 + 12 }; // on the "ffffff" of "$ffffff"
constexpr int kSwatchInside[] = { kSwatch.Left + kSwatch.Width / 2, kSwatch.Top + kSwatch.Height / 2 };

std::vector<std::string> Env(const std::string& backend)
{
    std::vector<std::string> env { "VORN_BACKEND=" + backend };
    // SDL 2.26's Wayland driver leaks as it shuts down, inside libraries it loaded and unloads
    // itself, so the leak check can name nothing to leave out: it is off for SDL here, and stays on
    // for the native backend and for SDL on X11.
    if (backend == "sdl2")
        env.push_back(
            "ASAN_OPTIONS=" + std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "")
            + ":detect_leaks=0");
    return env;
}

// One compositor and one program per test, on each backend that speaks Wayland. On sway the client
// area starts at the output's (0, 0).
struct OnSway : ::testing::TestWithParam<std::string> {
    void SetUp() override
    {
        ASSERT_TRUE(sway.WaitForPixel(kPickerLeft + 15, kPickerTop + 5, 0x500000, 20000))
            << "the first frame never showed; " << Whereabouts();
        ASSERT_TRUE(sway.WaitForPixel(kSwatchInside[0], kSwatchInside[1], kGrey));
    }

    std::string Whereabouts()
    {
        const std::optional<int> status = program.WaitExit(0);
        return (status ? "exited with " + std::to_string(*status) : std::string("still running"))
            + "; stderr:\n" + program.Stderr();
    }

    TImage Screen()
    {
        return { kClientWidth, kClientHeight, sway.Pixels(0, 0, kClientWidth, kClientHeight) };
    }
    void ExpectSameAsHeadless(const std::vector<std::string>& actions, std::initializer_list<TArea> areas)
    {
        ExpectScreenIsHeadless([this] { return Screen(); }, actions, areas);
    }
    void Click(const int (&at)[2], TButton button = TButton::Left) { Pointer().Click(at[0], at[1], button); }
    TVirtualPointer& Pointer()
    {
        if (!pointer)
            pointer = std::make_unique<TVirtualPointer>(sway);
        return *pointer;
    }
    // Input is handled in order: once a later click took effect, the earlier input was handled.
    // "8 color" shrinks the picker to 49 x 29 and uncovers the background.
    void WaitUntilHandled()
    {
        Click(kEightColours);
        ASSERT_TRUE(sway.WaitForPixel(kPickerLeft + 100, kPickerTop + 50, kFace, 20000))
            << "the later click never took effect";
    }
    // The clipboard pasted over the edit's text (Ctrl+A, Ctrl+V), then the edit's text copied back.
    void PasteOverAndCopyBack(const int (&edit)[2])
    {
        Click(edit);
        sway.Keys({ "-M", "ctrl", "a", "v", "-m", "ctrl" });
        WaitUntilHandled();
        Click(edit);
        sway.Keys({ "-M", "ctrl", "a", "c", "-m", "ctrl" });
        WaitUntilHandled();
    }
    std::string Paste(bool primary = false)
    {
        std::vector<std::string> argv { "wl-paste", "--no-newline" };
        if (primary)
            argv.push_back("--primary");
        return sway.Run(argv).value_or("(no answer)");
    }
    void Copy(const std::string& text, bool primary = false)
    {
        // wl-copy stays behind as the owner and serves each paste; it ends when another takes over.
        std::vector<std::string> argv { "sh", "-c",
            "printf %s \"$1\" | wl-copy " + std::string(primary ? "--primary" : ""), "sh", text };
        ASSERT_TRUE(sway.Run(argv));
    }

    TCompositor sway { TShell::Sway };
    TWaylandProgram program { sway, VORNCOLORPICKER_PATH, {}, Env(GetParam()) };
    std::unique_ptr<TVirtualPointer> pointer;
};

TEST_P(OnSway, StartPictureIsTheHeadlessOne)
{
    ExpectSameAsHeadless({}, { kWholeWindow });
}

TEST_P(OnSway, ClickOnCellShowsItsColourInTheSwatch)
{
    for (const TCellClick& c : kCellClicks) {
        SCOPED_TRACE(c.What);
        Pointer().Click(kPickerLeft + c.X, kPickerTop + c.Y, c.Button);
        EXPECT_TRUE(sway.WaitForPixel(kSwatchInside[0], kSwatchInside[1], c.Rgb)) << std::hex << c.Rgb;
    }
}

TEST_P(OnSway, TabIntoEdit1TypeAndEnterSetsTheBevel)
{
    sway.Keys({ "-k", "Tab", "7", "-k", "Return" });
    // 655 x 95 with seven bevel rings.
    ASSERT_TRUE(sway.WaitForPixel(kPickerLeft + 654, kPickerTop + 94, kBlack)) << Whereabouts();
    ExpectSameAsHeadless({ "key:Tab", "type:7", "key:Return" }, { kPickerRegions[0], kPickerRegions[1] });
}

TEST_P(OnSway, CellSizeTypedIntoEdit4)
{
    Click(kEightColours);
    Click(kEdit4);
    sway.Keys({ "-M", "ctrl", "a", "-m", "ctrl", "40", "-k", "Return" });
    ASSERT_TRUE(sway.WaitForPixel(kPickerLeft + 168, kPickerTop + 88, kBlack));
    ExpectSameAsHeadless({ "click:584,328", "click:452,340", "ctrl:A", "type:40", "key:Return" },
        { kPickerRegions[0], kPickerRegions[1] });
}

// Another client's text pasted into an edit, and the edit's text copied out to another client.
TEST_P(OnSway, ClipboardBothWays)
{
    Copy("$ff00ff");
    PasteOverAndCopyBack(kEdit2);
    EXPECT_EQ(Paste(), "$ff00ff");
    // Ours: read back by ourselves, with no other client in between.
    PasteOverAndCopyBack(kEdit3);
    EXPECT_EQ(Paste(), "$ff00ff");
}

TEST_P(OnSway, PrimarySelectionBothWays)
{
    // A double click selects the word "ffffff" of "$ffffff".
    Click(kEdit2Word);
    Click(kEdit2Word);
    WaitUntilHandled();
    EXPECT_EQ(Paste(true), "ffffff");
    // Another client's selection goes in past the end of Edit3's text with a middle click.
    Copy("abc", true);
    Pointer().Click(392 + 110, kEdit3[1], TButton::Middle);
    Click(kEdit3);
    sway.Keys({ "-M", "ctrl", "a", "c", "-m", "ctrl" });
    WaitUntilHandled();
    EXPECT_EQ(Paste(), "$000000abc");
}

TEST_P(OnSway, CloseEndsWithStatusZeroAndNoOutput)
{
    sway.CloseFocused();
    EXPECT_EQ(program.WaitExit(20000), 0);
    EXPECT_EQ(program.Stderr(), "");
    EXPECT_EQ(program.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, OnSway, ::testing::Values("wayland", "sdl2"), BackendName);

// A held key repeats at the compositor's rate after its delay (sway's: 25 a second after 600 ms),
// and stops when let go: one held BackSpace empties "$ffffff", and the "x" typed after it stays.
TEST_P(OnSway, HeldKeyRepeatsUntilReleased)
{
    Click(kEdit2);
    sway.Keys({ "-k", "End", "-P", "BackSpace", "-s", "1200", "-p", "BackSpace", "-s", "300", "x" });
    Click(kEdit2);
    sway.Keys({ "-M", "ctrl", "a", "c", "-m", "ctrl" });
    WaitUntilHandled();
    EXPECT_EQ(Paste(), "x");
}

// The native backend's own clipboard reader: a text over kMaxClipboardBytes is refused whole, and the
// edit keeps its text. (SDL reads the whole text first, slowly: no test of ours for its reader.)
struct NativeOnSway : OnSway { };

TEST_P(NativeOnSway, PasteOverTheLimitChangesNothing)
{
    const std::string path = sway.Dir() + "/home/big";
    {
        std::ofstream(path) << PatternText((16 << 20) + 1);
    }
    ASSERT_TRUE(sway.Run({ "sh", "-c", "wl-copy < \"$1\"", "sh", path }));
    PasteOverAndCopyBack(kEdit2);
    EXPECT_EQ(Digest(Paste()), Digest("$ffffff"));
}

// Each wtype run is a keyboard of its own, with a keymap of its own, that comes and goes: the
// compositor often takes its first press before the program has bound the new keyboard, and then
// tells the key only as held when the window is entered. Run at once, without the pause Keys gives
// the seat, no key of several runs in a row is lost, and the Ctrl of one run is not held into the
// next. Each key is held 100 ms: a key pressed and let go before the program could bind the
// keyboard at all reaches no client.
TEST_P(NativeOnSway, KeysOfSeveralKeyboardsInARowAllArrive)
{
    const auto type = [this](const std::string& key, bool ctrl = false) {
        std::vector<std::string> argv { "wtype" };
        if (ctrl)
            argv.insert(argv.end(), { "-M", "ctrl" });
        argv.insert(argv.end(), { "-P", key, "-s", "100", "-p", key });
        if (ctrl)
            argv.insert(argv.end(), { "-m", "ctrl" });
        ASSERT_TRUE(sway.Run(argv));
    };
    Click(kEdit2);
    type("a", true);
    for (const char* digit : { "1", "2", "3", "4", "5", "6", "7", "8" })
        type(digit);
    type("a", true);
    type("c", true);
    WaitUntilHandled();
    EXPECT_EQ(Paste(), "12345678");
}

// On its Wayland path the program maps none of X's or SDL's libraries: they come with the modules of
// the other backends only.
TEST_P(NativeOnSway, MapsNoLibraryOfXOrSdl)
{
    std::ifstream maps("/proc/" + std::to_string(program.Pid()) + "/maps");
    std::string mapped;
    for (std::string line; std::getline(maps, line);)
        for (const char* library :
            { "libX11", "libxcb", "libXext", "libSDL2", "vorn_backend_x11", "vorn_backend_sdl2" })
            if (line.find(library) != std::string::npos && mapped.find(library) == std::string::npos)
                mapped += std::string(" ") + library;
    EXPECT_EQ(mapped, "");
    EXPECT_NE(ReadFile("/proc/" + std::to_string(program.Pid()) + "/maps").find("libwayland-client"),
        std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Native, NativeOnSway, ::testing::Values("wayland"), BackendName);

// On an output of scale 2 the window hears of it, and its buffers go at that scale: the backend
// probe's picture is shown one device pixel to one (a buffer of scale 1 would be doubled).
TEST(OnSwayAtScale2, BuffersTakeTheOutputsScale)
{
    TCompositor sway(TShell::Sway, 2);
    TWaylandProgram probe(sway, BACKEND_PROBE_PATH, {}, { "VORN_BACKEND=wayland" });
    for (const double end = NowMs() + 20000; probe.Stdout().find("Scale 2\n") == std::string::npos;) {
        ASSERT_LT(NowMs(), end) << probe.Stdout() << probe.Stderr();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The patch covers client (10, 20) to (110, 70); the ramp runs along y = 100.
    ASSERT_TRUE(sway.WaitForPixel(15, 25, 0x336699, 20000)) << probe.Stdout();
    // One row of the ramp, each pixel its own.
    EXPECT_EQ(sway.Pixels(150, 100, 1, 2), (std::vector<uint32_t> { 0x8C733C, 0xC0C0C0 }))
        << "shown at twice its size";
    EXPECT_EQ(sway.Pixels(109, 69, 2, 2), (std::vector<uint32_t> { 0x336699, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0 }));
}

// The compositor gives sizes in surface pixels: at scale 2 sway fits the 700 x 725 window (1400 x
// 1450 device pixels) to its output, 640 x 512, and the client takes all 1280 x 1024 device pixels
// of it, with scroll bars: the vertical one's dark outer edge runs down the output's right edge.
TEST(OnSwayAtScale2, ConfiguredSizeIsInSurfacePixels)
{
    TCompositor sway(TShell::Sway, 2);
    TWaylandProgram program(sway, VORNCOLORPICKER_PATH, {}, { "VORN_BACKEND=wayland" });
    EXPECT_TRUE(sway.WaitForPixel(1279, 500, kBlack, 20000)) << program.Stderr();
}

// On an output of scale 2 the cursor comes from the theme's images of twice the size, shown at
// buffer scale 2: as large as on an output of scale 1, and as sharp. Read from the requests the
// program sends (libwayland's log of them).
TEST(OnSwayAtScale2, CursorTakesTheOutputsScale)
{
    TCompositor sway(TShell::Sway, 2);
    TWaylandProgram program(sway, VORNCOLORPICKER_PATH, {},
        { "VORN_BACKEND=wayland", "WAYLAND_DEBUG=1", "XCURSOR_THEME=Adwaita", "XCURSOR_SIZE=24" });
    ASSERT_TRUE(sway.WaitForPixel(2 * (kPickerLeft + 15), 2 * (kPickerTop + 5), 0x500000, 20000))
        << program.Stderr().substr(0, 2000);
    TVirtualPointer pointer(sway);
    pointer.Move(300, 300);
    const std::regex setCursor(R"(-> wl_pointer@\d+\.set_cursor\(\d+, wl_surface@(\d+), (\d+), (\d+)\))");
    std::string log;
    std::smatch cursor;
    for (const double end = NowMs() + 20000; !std::regex_search(log, cursor, setCursor);) {
        ASSERT_LT(NowMs(), end) << "no cursor set";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        log = program.Stderr();
    }
    const std::string surface = "wl_surface@" + cursor[1].str();
    EXPECT_NE(log.find(surface + ".set_buffer_scale(2)"), std::string::npos);
    std::smatch attach;
    ASSERT_TRUE(std::regex_search(log, attach, std::regex(surface + R"(\.attach\(wl_buffer@(\d+), 0, 0\))")));
    // The buffer's size, from the last request that made a buffer of that id before it was attached.
    const std::regex made("create_buffer\\(new id wl_buffer@" + attach[1].str() + R"(, \d+, (\d+), (\d+),)");
    std::string size;
    const std::string before = log.substr(0, static_cast<size_t>(attach.position(0)));
    for (auto it = std::sregex_iterator(before.begin(), before.end(), made); it != std::sregex_iterator();
         ++it)
        size = (*it)[1].str() + " x " + (*it)[2].str();
    EXPECT_EQ(size, "48 x 48");
}

// Weston offers no seat and no server-side decorations: the window shows with a frame of its
// own, and a close request (here a SIGTERM, with no input to click the close box) ends it cleanly.
TEST(OnWeston, WindowShowsWithItsOwnTitleBarAndClosesCleanly)
{
    TCompositor weston(TShell::Weston);
    TWaylandProgram program(weston, VORNCOLORPICKER_PATH, {}, { "VORN_BACKEND=wayland" });
    // The title bar's caption (active or not, as the compositor says) marks the window: a run of
    // its colour as long as the client is wide.
    int left = -1, top = -1;
    std::vector<uint32_t> screen;
    const auto runAt = [&](size_t i) {
        const uint32_t c = screen[i];
        if ((c != 0x000080 && c != 0x808080) || i % 1280 + 692 > 1280)
            return false;
        return std::all_of(screen.begin() + static_cast<long>(i), screen.begin() + static_cast<long>(i) + 692,
            [c](uint32_t p) { return p == c; });
    };
    for (const double end = NowMs() + 20000; left < 0 && NowMs() < end;) {
        screen = weston.Pixels(0, 0, 1280, 1024);
        for (size_t i = 0; i < screen.size() && left < 0; ++i)
            if (runAt(i)) {
                left = static_cast<int>(i % 1280);
                top = static_cast<int>(i / 1280);
            }
        if (left < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GE(left, 0) << "no title bar; stderr:\n" << program.Stderr();
    // The client area starts below the caption, inside the border; the frame took its room out of
    // the form's 700 x 725.
    const int clientX = left, clientY = top + 20;
    ASSERT_TRUE(weston.WaitForPixel(clientX + kPickerLeft + 15, clientY + kPickerTop + 5, 0x500000, 20000));
    screen = weston.Pixels(0, 0, 1280, 1024);
    const auto at = [&](int x, int y) { return screen[static_cast<size_t>(y * 1280 + x)]; };
    const uint32_t caption = at(left, top);
    EXPECT_EQ(at(left + 600, top + 10), caption) << "the caption runs along the top";
    EXPECT_EQ(at(left - 1, top + 10), 0xC0C0C0u) << "the border's face";
    EXPECT_EQ(at(clientX + kPickerLeft, clientY + kPickerTop), kWhite) << "the picker's bevel";
    EXPECT_EQ(at(clientX + kPickerLeft + 5, clientY + kPickerTop + 15), 0x000050u) << "cell 64";
    // The close box at the caption's right end: a face-coloured box with a dark cross.
    const int closeRight = left + 692 - 2;
    bool cross = false;
    for (int x = closeRight - 14; x < closeRight - 2; ++x)
        cross = cross || at(x, top + 8) == 0x000000;
    EXPECT_TRUE(cross) << "no close box";
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.WaitExit(20000), 0);
    EXPECT_EQ(program.Stderr(), "");
}

}

#endif
