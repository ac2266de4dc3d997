// The host example's colour tools on X11 under a real window manager (openbox): on each backend, and
// without a window manager too, the picker's hint is a popup window of its own (override-redirect,
// typed a tooltip) with the text the toolkit draws, and the focus stays where it was; Ctrl+C puts #RRGGBB on
// the clipboard another client reads and Ctrl+V takes a colour from it; the eyedropper reads the pixel of
// another client's window and releases its grabs on a click and on Escape, so another client can grab after
// it. On SDL2, which reads no screen pixels, the eyedropper's button is disabled and a click on it grabs
// nothing.

#include "tests/e2e/Backends.h"
#include "tests/e2e/ColourToolsProbe.h"
#include <vorn/toolkit/StdCtrls.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#if defined(HOST_EXAMPLE_PATH) && defined(XCLIP_PATH)

using namespace e2e;

namespace {

// The host's "Pick from screen" button as the toolkit draws it headless, 0x00RRGGBB row by row.
std::vector<uint32_t> HeadlessButton(bool enabled, int& width, int& height)
{
    vorn::THeadlessBackend backend;
    vorn::TApplication application(backend);
    vorn::TForm& form = application.CreateForm<vorn::TForm>();
    form.SetBounds(0, 0, 200, 100);
    auto* button = new vorn::TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 120, 25);
    button->SetCaption("Pick from screen");
    button->SetEnabled(enabled);
    auto* other = new vorn::TButton(&form); // the focus, as the picker holds it in the host
    other->SetParent(&form);
    other->SetBounds(10, 50, 50, 25);
    form.Show();
    other->SetFocus();
    application.ProcessMessages();
    width = button->Width();
    height = button->Height();
    std::vector<uint32_t> pixels;
    for (int y = 10; y < 10 + height; ++y)
        for (int x = 10; x < 10 + width; ++x)
            pixels.push_back(backend.Pixel(form.WindowId(), x, y));
    return pixels;
}

class ColourToolsOn : public THostTest {
protected:
    explicit ColourToolsOn(const std::string& backend, bool withManager = true)
        : manager(withManager ? std::make_unique<TWindowManager>(xvfb.Display()) : nullptr)
        , host(xvfb.Display(), HOST_EXAMPLE_PATH, {}, BackendEnv(backend))
    { }
    void SetUp() override { Await(xvfb, host, 20000); }
    // A mapped override-redirect window typed a tooltip, or 0.
    Window Tooltip()
    {
        const Atom type = XInternAtom(x, "_NET_WM_WINDOW_TYPE", False);
        const Atom tooltip = XInternAtom(x, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a {};
            if (!XGetWindowAttributes(x, children[i], &a) || !a.override_redirect
                || a.map_state != IsViewable)
                continue;
            Atom actual = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(
                    x, children[i], type, 0, 1, False, XA_ATOM, &actual, &format, &n, &after, &data)
                    == Success
                && data && n == 1 && *reinterpret_cast<Atom*>(data) == tooltip)
                found = children[i];
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
        return found;
    }
    // Clicks the "Pick from screen" button and lets the host grab before the first look: a look takes
    // a grab of its own for a moment, which would stand in the host's way.
    void ClickPick()
    {
        host.Click(client.X + kHostPickButtonX, client.Y + kHostPickButtonY);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    bool CanGrabPointer() { return e2e::CanGrabPointer(x); }
    bool CanGrabKeyboard()
    {
        const int status
            = XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabKeyboard(x, CurrentTime);
        XSync(x, False);
        return status == GrabSuccess;
    }
    std::string ClipboardText()
    {
        TProgram reader(xvfb.Display(), XCLIP_PATH, { "-o", "-selection", "clipboard" });
        reader.WaitExit();
        return reader.Stdout();
    }

    Window Focus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x, &focus, &revert);
        return focus;
    }

    TXvfb xvfb { 1024, 600 };
    std::unique_ptr<TWindowManager> manager;
    TProgram host;
};

// The hint, on every backend.
struct THintCase {
    std::string Backend;
    bool Manager;
};

void PrintTo(const THintCase& hintCase, std::ostream* out)
{
    *out << hintCase.Backend << (hintCase.Manager ? " with openbox" : " without a window manager");
}

// The hint, on every backend, with openbox and without a window manager (where SDL hands a window it
// shows the input focus).
class ColourHints : public ColourToolsOn, public ::testing::WithParamInterface<THintCase> {
protected:
    ColourHints()
        : ColourToolsOn(GetParam().Backend, GetParam().Manager)
    { }
};

std::vector<THintCase> HintCases()
{
    std::vector<THintCase> cases;
    for (const bool manager : { true, false })
        for (const std::string& backend : kBackends)
            cases.push_back({ backend, manager });
    return cases;
}

// The clipboard and the eyedropper, on X11.
class ColourTools : public ColourToolsOn {
protected:
    ColourTools()
        : ColourToolsOn("x11")
    { }
};

TEST_P(ColourHints, TheHintIsATooltipWindowOfItsOwnWithTheToolkitsText)
{
    EXPECT_EQ(Tooltip(), 0U);
    if (manager) {
        ASSERT_TRUE(WaitUntil([&] { return Focus() == window; }))
            << "the window manager gave the host no focus";
    }
    const Window focused = Focus();
    host.Move(client.X + kHostCellX, client.Y + kHostCellY);
    ASSERT_TRUE(WaitUntil([&] { return Tooltip() != 0; })) << "no hint appeared";
    const Window hint = Tooltip();
    EXPECT_NE(hint, window);
    Window transientFor = 0;
    EXPECT_TRUE(XGetTransientForHint(x, hint, &transientFor));
    EXPECT_EQ(transientFor, window);
    XWMHints* wmHints = XGetWMHints(x, hint);
    ASSERT_NE(wmHints, nullptr);
    EXPECT_TRUE((wmHints->flags & InputHint) && !wmHints->input) << "it asks for no keys";
    XFree(wmHints);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a focus change would be done by now
    EXPECT_EQ(Focus(), focused) << "the hint took the focus";
    EXPECT_EQ(Tooltip(), hint) << "the hint went away at once";
    // Where it is, and what it shows, pixel for pixel.
    int width = 0, height = 0;
    const std::vector<uint32_t> expected = HeadlessHint(kHostCellHint, width, height);
    const TGeometry at = host.Geometry(hint);
    EXPECT_EQ(at.Width, width);
    EXPECT_EQ(at.Height, height);
    EXPECT_EQ(at.X, client.X + kHostCellX);
    EXPECT_GT(at.Y, client.Y + kHostCellY);
    EXPECT_TRUE(WaitUntil([&] { return host.Pixels(at.X, at.Y, width, height) == expected; }))
        << "the hint's pixels differ from the toolkit's";
    // Off the cells: gone, and the focus never moved.
    host.Move(client.X + 600, client.Y + 120);
    EXPECT_TRUE(WaitUntil([&] { return Tooltip() == 0; }));
    EXPECT_EQ(Focus(), focused);
}

INSTANTIATE_TEST_SUITE_P(Backends, ColourHints, ::testing::ValuesIn(HintCases()),
    [](const ::testing::TestParamInfo<THintCase>& hintCase) {
        return hintCase.param.Backend + (hintCase.param.Manager ? "" : "_NoWindowManager");
    });

TEST_F(ColourTools, CtrlCAndCtrlVGoThroughTheClipboard)
{
    host.Click(client.X + kHostCellX, client.Y + kHostCellY); // focuses the picker there and selects
    ASSERT_TRUE(host.WaitForPixel(client.X + kHostSwatchX, client.Y + kHostSwatchY, kHostCellRRGGBB))
        << "the click was lost";
    host.Key("ctrl+c");
    EXPECT_TRUE(WaitUntil([&] { return ClipboardText() == "#FF80D8"; }, 5000)) << ClipboardText();

    const std::string file = ::testing::TempDir() + "colour_tools_paste.txt";
    std::ofstream(file) << "rgb(0, 80, 0)\n";
    // Another client owns the clipboard with a colour; Ctrl+V moves, Enter selects (cell 8, #005000).
    TProgram owner(xvfb.Display(), XCLIP_PATH, { "-quiet", "-selection", "clipboard", "-i", file });
    ASSERT_TRUE(WaitUntil([&] { return ClipboardText() == "rgb(0, 80, 0)\n"; }, 5000));
    host.Key("ctrl+v");
    EXPECT_FALSE(
        host.WaitForPixel(client.X + kHostSwatchX, client.Y + kHostSwatchY, 0x005000, 300)); // nothing yet
    host.Key("Return");
    EXPECT_TRUE(host.WaitForPixel(client.X + kHostSwatchX, client.Y + kHostSwatchY, 0x005000));
}

TEST_F(ColourTools, TheEyedropperReadsAnotherClientsPixelAndLetsGoOfItsGrabs)
{
    const Window other = KnownColourWindow(x);
    ASSERT_TRUE(host.WaitForPixel(kKnownX, kKnownY, kKnownRRGGBB));

    ClickPick();
    ASSERT_TRUE(WaitUntil([&] { return !CanGrabPointer(); })) << "the pick took no grab";
    EXPECT_FALSE(CanGrabKeyboard());
    host.Click(kKnownX, kKnownY);
    EXPECT_TRUE(host.WaitForPixel(client.X + kHostSwatchX, client.Y + kHostSwatchY, kKnownRRGGBB));
    EXPECT_TRUE(WaitUntil([&] { return CanGrabPointer() && CanGrabKeyboard(); }));

    // Escape: no colour, and nothing left grabbed.
    ClickPick();
    ASSERT_TRUE(WaitUntil([&] { return !CanGrabPointer(); }));
    host.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return CanGrabPointer() && CanGrabKeyboard(); }));
    host.Click(client.X + kHostCellX, client.Y + kHostCellY); // the program takes input again
    EXPECT_TRUE(host.WaitForPixel(client.X + kHostSwatchX, client.Y + kHostSwatchY, kHostCellRRGGBB));
    XDestroyWindow(x, other);
}

#ifdef HAVE_SDL2_BACKEND
class Sdl2ColourTools : public ColourToolsOn {
protected:
    Sdl2ColourTools()
        : ColourToolsOn("sdl2")
    { }
};

// SDL reads no screen pixels: the button is drawn disabled, as the same button disabled headless, and
// a click on it takes no grab, changes nothing and leaves the program taking input.
TEST_F(Sdl2ColourTools, TheEyedropperIsOfferedNot)
{
    int width = 0, height = 0;
    const vorn::TRect button { 310, 109, 430, 134 };
    const std::vector<uint32_t> disabled = HeadlessButton(false, width, height);
    ASSERT_NE(disabled, HeadlessButton(true, width, height));
    EXPECT_TRUE(WaitUntil([&] {
        return host.Pixels(client.X + button.Left, client.Y + button.Top, width, height) == disabled;
    })) << "the button is not drawn disabled";
    const vorn::TRect text { 10, 115, 70, 128 };
    const std::vector<uint32_t> before
        = host.Pixels(client.X + text.Left, client.Y + text.Top, text.Width(), text.Height());
    host.Click(client.X + kHostPickButtonX, client.Y + kHostPickButtonY);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(CanGrabPointer() && CanGrabKeyboard());
    EXPECT_EQ(host.Pixels(client.X + text.Left, client.Y + text.Top, text.Width(), text.Height()), before);
    host.Click(client.X + kHostCellX, client.Y + kHostCellY);
    EXPECT_TRUE(host.WaitForPixel(client.X + kHostSwatchX, client.Y + kHostSwatchY, kHostCellRRGGBB));
}
#endif

} // namespace

#endif
