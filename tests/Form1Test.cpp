#include "tests/MainWindowFixture.h"
#include <vorn/toolkit/access/AccessibleNode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Form1Test : MainWindow {
    void Enter() { Key(TKey::Return); }
    // Replaces a field's text the way a user does, then presses Enter.
    void TypeAndEnter(TEdit* edit, const std::string& text)
    {
        // The click gives the field the focus, which the keys after it need.
        ClickOn(edit);
        backend.Key(window, TKey::A, ssCtrl);
        // Typing alone would replace the selection, but an empty text types nothing; only Delete
        // makes the field empty for that case.
        backend.Key(window, TKey::Delete);
        backend.Type(window, text);
        app->ProcessMessages();
        ASSERT_EQ(edit->Text(), text);
        Enter();
    }
    // Compares every pixel of the swatch: a black frame one pixel wide and the colour everywhere
    // inside. The right and bottom edges are exclusive, so the last column is Right - 1.
    bool SwatchShows(TColor color) const
    {
        const TRect r = Form1->PaintBox1->BoundsRect();
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const bool frame = x == r.Left || y == r.Top || x == r.Right - 1 || y == r.Bottom - 1;
                if (At(x, y) != (frame ? clBlack : color))
                    return false;
            }
        return true;
    }
};

TEST_F(Form1Test, StartsCentredWithThePickerAndAGreySwatch)
{
    const auto& state = backend.WindowState(window);
    EXPECT_EQ(state.Params.Title, "vornColorPicker");
    EXPECT_EQ(state.Width, 700);
    EXPECT_EQ(state.Height, 725);
    // On the 1280 by 1024 screen this is 290, and the top below is 149 with the half pixel
    // dropped.
    EXPECT_EQ(state.Params.Left, (1280 - 700) / 2);
    EXPECT_EQ(state.Params.Top, (1024 - 725) / 2);
    EXPECT_TRUE(state.Visible);
    ASSERT_NE(Picker, nullptr);
    EXPECT_EQ(Picker->Parent(), Form1);
    EXPECT_EQ(Picker->Owner(), Form1);
    EXPECT_EQ(Picker->BoundsRect(), TRect::FromSize(10, 10, 649, 89));
    // Later controls lie above earlier ones, so the last in the list is the topmost.
    EXPECT_EQ(Form1->Controls(Form1->ControlCount() - 1), Picker); // the topmost windowless control
    EXPECT_EQ(At(10, 10), clWhite);
    EXPECT_EQ(At(25, 15), 0x000050);
    EXPECT_TRUE(SwatchShows(0x808080));
    EXPECT_EQ(Form1->ActiveControl(), Form1->Button1);
}

// Centring a 700 wide form on 600 pixels gives -50, which would put its left edge off the screen,
// so 0 is used. The height still fits: (800 - 725) / 2 is 37. Centring happens on showing; until
// then the form keeps its designed place.
TEST(Form1Placement, CentringIsRaisedToZeroOnASmallScreen)
{
    THeadlessBackend backend;
    backend.SetScreenSize({ 600, 800 });
    TApplication app(backend);
    app.CreateForm(&Form1);
    EXPECT_EQ(Form1->Left(), 205); // until the first showing
    EXPECT_EQ(Form1->Top(), 28);
    Form1->Show();
    EXPECT_EQ(backend.WindowState(Form1->WindowId()).Params.Left, 0);
    EXPECT_EQ(backend.WindowState(Form1->WindowId()).Params.Top, (800 - 725) / 2);
}

// A desktop of two 1280-wide monitors spans 2560 pixels: the window is centred on the primary
// one, never across the seam between them.
TEST(Form1Placement, CentredOnThePrimaryMonitor)
{
    for (const TRect primary : { TRect::FromSize(0, 0, 1280, 1024), TRect::FromSize(1280, 0, 1280, 1024) }) {
        SCOPED_TRACE(primary.Left);
        THeadlessBackend backend;
        backend.SetScreenSize({ 2560, 1024 });
        backend.SetPrimaryScreen(primary);
        TApplication app(backend);
        app.CreateForm(&Form1);
        Form1->Show();
        EXPECT_EQ(backend.WindowState(Form1->WindowId()).Params.Left, primary.Left + (1280 - 700) / 2);
        EXPECT_EQ(backend.WindowState(Form1->WindowId()).Params.Top, (1024 - 725) / 2);
    }
}

TEST(Form1Placement, UnderAWindowManagerTheOuterSizeIsTheFormsAndIsCentred)
{
    struct Case {
        TRect frame; // left, top, right, bottom widths
        bool late; // announced only once the window is shown
        TSize client;
    };
    const Case cases[] = {
        { { 1, 20, 1, 5 }, false, { 698, 700 } }, // a typical title bar and border
        { {}, false, { 700, 725 } }, // no window manager
        { { 1, 20, 1, 5 }, true, { 698, 700 } }, // a window manager that answers late
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.Top) + (c.late ? " late" : ""));
        THeadlessBackend backend;
        backend.SetFrameExtents(c.late ? TRect {} : c.frame);
        TApplication app(backend);
        app.CreateForm(&Form1);
        Form1->Show();
        app.ProcessMessages();
        if (c.late) {
            backend.ChangeFrameExtents(Form1->WindowId(), c.frame);
            app.ProcessMessages();
        }
        const auto& state = backend.WindowState(Form1->WindowId());
        // The window manager puts the frame where the client was asked to be: the outer rectangle.
        EXPECT_EQ(state.Params.Left, (1280 - 700) / 2);
        EXPECT_EQ(state.Params.Top, (1024 - 725) / 2);
        if (!c.late) {
            EXPECT_EQ(state.FirstShownSize, c.client); // already so when first shown: nothing jumps
        }
        EXPECT_EQ((TSize { state.Width, state.Height }), c.client);
        EXPECT_EQ((TSize { Form1->Width(), Form1->Height() }), (TSize { 700, 725 }));
        EXPECT_FALSE(Form1->ScrollBarLayout().Horizontal);
        EXPECT_FALSE(Form1->ScrollBarLayout().Vertical);
    }
}

// The main window shown, not painted yet, and exposures as the window system sends them.
struct Form1FirstFrame : ::testing::Test {
    void SetUp() override
    {
        app.CreateForm(&Form1);
        Form1->Show();
    }
    void Expose()
    {
        TBackendEvent expose;
        expose.Kind = TEventKind::Exposed;
        expose.Window = Form1->WindowId();
        backend.Post(expose);
    }
    const std::vector<std::vector<TRect>>& Presented() const
    {
        return backend.WindowState(Form1->WindowId()).Presented;
    }

    THeadlessBackend backend;
    TApplication app { backend };
};

// An expose that comes before the first paint must not show the unfinished framebuffer: the
// first picture on screen is the whole painted window.
TEST_F(Form1FirstFrame, NothingIsPresentedBeforeTheFirstPaint)
{
    Expose();
    app.ProcessMessages();
    ASSERT_EQ(Presented().size(), 1u);
    EXPECT_EQ(Presented().front(), std::vector<TRect>({ TRect { 0, 0, 700, 725 } }));
}

// A resize exposes the window's new parts as it repaints all of it: the window is presented once,
// painted, never first as the old picture.
TEST_F(Form1FirstFrame, AnExposureBehindAResizeAddsNoPresent)
{
    app.ProcessMessages();
    backend.ClearPresented(Form1->WindowId());
    backend.Resize(Form1->WindowId(), 760, 780);
    Expose();
    app.ProcessMessages();
    ASSERT_EQ(Presented().size(), 1u);
    EXPECT_EQ(Presented().front(), std::vector<TRect>({ TRect { 0, 0, 760, 780 } }));
}

TEST_F(Form1Test, ReleaseOnACellRepaintsOnlyTheSwatch)
{
    // Drops what starting up presented, so only the click's repaint is left to check.
    backend.ClearPresented(window);
    Click(10 + 15, 10 + 5);
    EXPECT_EQ(SelectedColor, 0x000050);
    EXPECT_TRUE(SwatchShows(0x000050));
    const auto presented = backend.PresentedRects(window);
    ASSERT_FALSE(presented.empty());
    for (const TRect& r : presented)
        EXPECT_TRUE(Form1->PaintBox1->BoundsRect().Contains(r));

    // The last cell, and the right button: a release selects with it as well as with the left.
    Click(10 + 639, 10 + 83, TMouseButton::mbRight);
    EXPECT_TRUE(SwatchShows(0xFFFFFF));
}

TEST_F(Form1Test, ReleaseOffTheCellsLeavesTheSwatch)
{
    // Seen from the picker these are x 2, 4 and 644 and y 84, all in the border; x 639 and y 83
    // still hit the last cell in the test above. Nothing at all may be presented for them.
    for (const TPoint p : { TPoint { 12, 50 }, TPoint { 14, 50 }, TPoint { 654, 50 }, TPoint { 100, 94 } }) {
        backend.ClearPresented(window);
        Click(p.X, p.Y);
        EXPECT_TRUE(backend.PresentedRects(window).empty()) << p.X << ", " << p.Y;
    }
    EXPECT_TRUE(SwatchShows(0x808080));
}

// Choosing the colour already shown still repaints, so the handler must not skip an unchanged
// colour.
TEST_F(Form1Test, SameCellTwiceRepaintsTheSwatchTwice)
{
    int paints = 0;
    const TNotifyEvent paint = Form1->PaintBox1->OnPaint;
    // The wrapper counts and then calls the form's own handler, without which the swatch would not
    // be drawn.
    Form1->PaintBox1->OnPaint = [&](TObject* sender) {
        ++paints;
        paint(sender);
    };
    Click(10 + 15, 10 + 15);
    Click(10 + 15, 10 + 15);
    EXPECT_EQ(paints, 2);
    EXPECT_TRUE(SwatchShows(0x500050));
}

TEST_F(Form1Test, ClosingEndsTheLoopAndFreesThePicker)
{
    backend.RequestClose(window);
    // Run returns because the close request is already waiting; otherwise the test would hang
    // here.
    app->Run();
    EXPECT_TRUE(app->Terminated());
    EXPECT_FALSE(backend.WindowState(window).Visible);
    ASSERT_NE(Picker, nullptr); // freed as the window is destroyed, not at closing
    // Destroying the application destroys the form and the picker it owns, and both globals must
    // be null afterwards so that nobody uses what is gone.
    app.reset();
    EXPECT_EQ(Picker, nullptr);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(backend.HasWindow(window));
}

// The button has the focus from the start. It takes Enter as its click, so the form's key handler,
// which would apply a field's value, must not see the key.
TEST_F(Form1Test, EnterAtStartClicksTheFocusedButtonOnly)
{
    bool previewed = false;
    const TKeyPressEvent preview = Form1->OnKeyPress;
    Form1->OnKeyPress = [&](TObject* sender, char32_t& key) {
        previewed = true;
        preview(sender, key);
    };
    // Not Enter(), which would also run the paint cycle and empty the update region before it can
    // be checked.
    backend.Key(window, TKey::Return);
    TBackendEvent event;
    ASSERT_TRUE(backend.WaitEvent(event, 0));
    Form1->HandleEvent(event);
    // "invalidate" ran: the whole picker waits for the paint cycle; no setting changed.
    ASSERT_EQ(Form1->UpdateRegion().size(), 1u);
    EXPECT_EQ(Form1->UpdateRegion().front(), Picker->BoundsRect());
    EXPECT_FALSE(previewed);
    app->ProcessMessages();
    EXPECT_EQ(Picker->border(), 4);
    EXPECT_EQ(Picker->Csquare(), 10);
    EXPECT_EQ(Picker->borderlight(), 0xFFFFFF);
    EXPECT_EQ(Picker->borderdark(), 0x000000);
}

TEST_F(Form1Test, FieldsApplyTheirValueOnEnter)
{
    struct Case {
        // A pointer to a member of the form names the field, so the table does not depend on when
        // the form is created.
        TEdit* TForm1::*edit;
        const char* text;
        int32_t (*read)();
        int32_t expected;
    };
    const auto border = [] { return int32_t { Picker->border() }; };
    const auto pitch = [] { return int32_t { Picker->Csquare() }; };
    const auto light = [] { return Picker->borderlight(); };
    const auto dark = [] { return Picker->borderdark(); };
    // The rows run in order on one window, so a text that is ignored shows as the value of the row
    // before: "abc" keeps 31. Pitch and border keep only the low byte and are then brought into
    // range: 256 becomes 0, which the pitch raises to 5 and the border keeps, and -1 becomes 255,
    // which the pitch lowers to 10. The two colours take the whole 32 bits, so $80000000 is the
    // lowest negative number.
    const Case cases[] = {
        { &TForm1::Edit4, "3", pitch, 5 },
        { &TForm1::Edit4, "255", pitch, 10 },
        { &TForm1::Edit4, "-1", pitch, 10 },
        { &TForm1::Edit4, "256", pitch, 5 },
        { &TForm1::Edit4, "12 ", pitch, 5 }, // trailing space: ignored
        { &TForm1::Edit1, "0", border, 0 },
        { &TForm1::Edit1, "12", border, 10 },
        { &TForm1::Edit1, "266", border, 10 },
        { &TForm1::Edit1, "256", border, 0 },
        { &TForm1::Edit1, "2147483648", border, 0 }, // out of range: ignored
        { &TForm1::Edit2, "$ff", light, 0x0000FF },
        { &TForm1::Edit2, " 12", light, 12 },
        { &TForm1::Edit2, "12 ", light, 12 },
        { &TForm1::Edit2, "x1F", light, 31 },
        { &TForm1::Edit2, "0x1F", light, 31 },
        { &TForm1::Edit2, "abc", light, 31 },
        { &TForm1::Edit2, "", light, 31 },
        { &TForm1::Edit3, "-1", dark, -1 },
        { &TForm1::Edit3, "$80000000", dark, INT32_MIN },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        TypeAndEnter(Form1->*c.edit, c.text);
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ((Form1->*c.edit)->Text(), c.text); // the field keeps what was typed
    }
}

TEST_F(Form1Test, BevelColourAppliesAtOnce)
{
    ClickOn(Form1->Edit2);
    backend.Key(window, TKey::A, ssCtrl);
    backend.Type(window, "$ff");
    // Empties the queue of the typing, so that the Enter is the one event left to take.
    app->ProcessMessages();
    backend.Key(window, TKey::Return);
    TBackendEvent event;
    // Handle the Enter alone, without a paint cycle after it.
    ASSERT_TRUE(backend.WaitEvent(event, 0));
    Form1->HandleEvent(event);
    // The lowest byte of a colour is red, so $ff shows as red, and at once: the picker draws its
    // bevel without waiting for the paint cycle.
    EXPECT_EQ(At(10, 10), clRed);
    // The picker is 89 high from 10 on, so 98 is its last row.
    EXPECT_EQ(At(10, 98), clBlack); // the dark side is untouched
    EXPECT_FALSE(Form1->HasUpdateRegion());
}

TEST_F(Form1Test, EnterWithACheckBoxFocusedDoesNothing)
{
    ClickOn(Form1->Edit4);
    backend.Type(window, "7"); // "107" after the caret: would clamp to 10 anyway
    app->ProcessMessages();
    ClickOn(Form1->CheckBox2); // unticks it, and takes the focus
    ClickOn(Form1->CheckBox2);
    ASSERT_EQ(Form1->ActiveControl(), Form1->CheckBox2);
    ASSERT_TRUE(Form1->CheckBox2->Checked());
    // A value that would show: had Enter reached the field's handler, the pitch would now be 6
    // instead of 10.
    Form1->Edit4->SetText("6");
    Enter();
    EXPECT_EQ(Picker->Csquare(), 10);
    EXPECT_TRUE(Form1->CheckBox2->Checked());
}

// The picker is as large as its cells and 9 pixels more: at pitch 10 this depth gives 4 * 10 + 9 =
// 49 by 2 * 10 + 9 = 29, and at pitch 40 it gives 169 by 89. The highest pitch depends on the
// depth.
TEST_F(Form1Test, DepthButtonsResizeAndClampThePitch)
{
    ClickOn(Form1->SpeedButton3);
    EXPECT_EQ(Picker->BoundsRect(), TRect::FromSize(10, 10, 49, 29));
    TypeAndEnter(Form1->Edit4, "40");
    EXPECT_EQ(Picker->BoundsRect(), TRect::FromSize(10, 10, 169, 89));
    // Pitch 40 is too large for this depth and is lowered to 10.
    ClickOn(Form1->SpeedButton5);
    EXPECT_EQ(Picker->Csquare(), 10);
    EXPECT_EQ(Picker->BoundsRect(), TRect::FromSize(10, 10, 649, 89));
    ClickOn(Form1->SpeedButton3);
    // Going back does not restore the 40: the lowered pitch is the setting now.
    EXPECT_EQ(Picker->Csquare(), 10);
    EXPECT_TRUE(Form1->SpeedButton3->Down());
    EXPECT_FALSE(Form1->SpeedButton5->Down());
    // The window's background shows where the wide picker was.
    EXPECT_EQ(At(300, 50), clSilver);
}

TEST_F(Form1Test, VerticalTwiceStaysDown)
{
    ClickOn(Form1->SpeedButton2);
    EXPECT_EQ(Picker->BoundsRect(), TRect::FromSize(10, 10, 89, 649));
    EXPECT_FALSE(Form1->SpeedButton1->Down());
    // A second click on a button that is down must neither release it nor turn the picker back.
    ClickOn(Form1->SpeedButton2);
    EXPECT_TRUE(Form1->SpeedButton2->Down());
    EXPECT_EQ(Picker->BoundsRect(), TRect::FromSize(10, 10, 89, 649));
    EXPECT_EQ(At(10 + 5, 10 + 15), 0x000050); // the second cell of the first column
    ClickOn(Form1->SpeedButton1);
    EXPECT_EQ(Picker->BoundsRect(), TRect::FromSize(10, 10, 649, 89));
}

// Each bounds setter marks the old and the new place: turning sets the long side first, so the
// square between the two places is marked as well.
TEST_F(Form1Test, TurningThePickerRepaintsEveryPlaceItPassesThrough)
{
    struct Case {
        TControl* button;
        TRect now;
        TPoint left; // a point of the old place only
    };
    const Case cases[] = {
        { Form1->SpeedButton2, TRect::FromSize(10, 10, 89, 649), { 300, 50 } },
        { Form1->SpeedButton1, TRect::FromSize(10, 10, 649, 89), { 50, 300 } },
    };
    const TPoint between { 300, 300 }; // in the 649 x 649 square only
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->Name());
        backend.ClearPresented(window);
        Picker->Setdirection(c.now.Width() > c.now.Height() ? Tcolorboxdir::cbHor : Tcolorboxdir::cbVert);
        ASSERT_EQ(Picker->BoundsRect(), c.now);
        const std::vector<TRect> marked = Form1->UpdateRegion();
        EXPECT_TRUE(
            std::ranges::any_of(marked, [&](const TRect& r) { return r.Contains(between.X, between.Y); }));
        ClickOn(c.button); // the button goes down; setting the same direction again moves nothing
        const std::vector<TRect> presented = backend.PresentedRects(window);
        EXPECT_TRUE(
            std::ranges::any_of(presented, [&](const TRect& r) { return r.Contains(between.X, between.Y); }));
        EXPECT_EQ(At(c.left.X, c.left.Y), clSilver);
        // What is on screen is what a full repaint draws.
        const auto shown = backend.WindowState(window).Pixels;
        Form1->Invalidate();
        app->ProcessMessages();
        EXPECT_TRUE(backend.WindowState(window).Pixels == shown);
        EXPECT_EQ(WrongPickerPixels(), 0);
    }
}

TEST_F(Form1Test, OwnPaletteAndBack)
{
    ClickOn(Form1->SpeedButton3);
    ClickOn(Form1->CheckBox3);
    // The window's own table starts with white where the built-in one has black, so one pixel
    // tells which is in use.
    EXPECT_EQ(At(10 + 5, 10 + 5), 0xFFFFFF);
    EXPECT_EQ(At(10 + 35, 10 + 15), 0xD0D0D0);
    ClickOn(Form1->SpeedButton4); // the window's table stays across depths
    // Compares addresses: the picker uses the window's table itself, not one with equal values.
    EXPECT_EQ(&Picker->ActiveLevels(), &OwnPalette);
    ClickOn(Form1->SpeedButton3);
    // Unticking gives the picker its built-in levels again, though the depth was changed twice
    // meanwhile.
    ClickOn(Form1->CheckBox3);
    EXPECT_EQ(At(10 + 5, 10 + 5), 0x000000);
    EXPECT_EQ(At(10 + 35, 10 + 15), 0xFFFFFF);
}

TEST_F(Form1Test, DisabledOrHiddenPickerSelectsNothing)
{
    ClickOn(Form1->CheckBox2);
    EXPECT_FALSE(Picker->Enabled());
    // A disabled picker still covers its place, so the click must be swallowed without a new
    // colour.
    Click(10 + 15, 10 + 5);
    EXPECT_TRUE(SwatchShows(0x808080));
    EXPECT_EQ(At(25, 15), 0x000050); // drawn as before

    ClickOn(Form1->CheckBox2);
    ClickOn(Form1->CheckBox1);
    EXPECT_FALSE(Picker->Visible());
    EXPECT_EQ(At(25, 15), clSilver);
    ClickOn(Form1->Button1); // "invalidate" has no effect on a hidden picker
    EXPECT_FALSE(Form1->HasUpdateRegion());
    // The same place again, now with the picker hidden: the click falls on the bare form.
    Click(10 + 15, 10 + 5);
    EXPECT_TRUE(SwatchShows(0x808080));
    ClickOn(Form1->CheckBox1);
    EXPECT_EQ(At(25, 15), 0x000050);
}

TEST_F(Form1Test, TabMovesThroughTheFieldsInOrder)
{
    // The focus starts on Button1, the last in the order, so Tab goes round to the first field.
    backend.Key(window, TKey::Tab);
    app->ProcessMessages();
    EXPECT_EQ(Form1->ActiveControl(), Form1->Edit1);
    backend.Type(window, "7"); // Tab selected all of "4"
    Enter();
    EXPECT_EQ(Form1->Edit1->Text(), "7");
    EXPECT_EQ(Picker->border(), 7);
    // Enter left the focus in Edit1, so the walk goes on from there and ends at the button it
    // began with.
    for (TWinControl* next : std::initializer_list<TWinControl*> { Form1->Edit2, Form1->Edit3, Form1->Edit4,
             Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3, Form1->Button1 }) {
        backend.Key(window, TKey::Tab);
        app->ProcessMessages();
        EXPECT_EQ(Form1->ActiveControl(), next);
    }
    // One step back from Button1 leads to the control before it.
    backend.Key(window, TKey::Tab, ssShift);
    app->ProcessMessages();
    EXPECT_EQ(Form1->ActiveControl(), Form1->CheckBox3);
    ClickOn(Form1->SpeedButton2); // windowless: the focus stays
    EXPECT_EQ(Form1->ActiveControl(), Form1->CheckBox3);
}

} // namespace

namespace {

// Who has the focus: a windowless control's stand-in answers by its owner's name.
std::string FocusName()
{
    const TWinControl* active = Form1->ActiveControl();
    if (!active)
        return "";
    if (active->Owner() == Picker)
        return "Picker";
    return active->Name().empty() ? active->Owner()->Name() : active->Name();
}

// Keyboard use adds the picker and the speed buttons, top to bottom, after everything specified;
// off again, the order is the specified one.
TEST_F(Form1Test, KeyboardUseAddsTheSpeedButtonsAndThePickerToTheTabOrder)
{
    const std::vector<std::string> specified { "Button1", "Edit1", "Edit2", "Edit3", "Edit4", "CheckBox1",
        "CheckBox2", "CheckBox3" };
    std::vector<std::string> keyboard = specified;
    for (const char* more :
        { "Picker", "SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5" })
        keyboard.push_back(more);
    const struct {
        bool on;
        const std::vector<std::string>& order;
    } cases[] = { { false, specified }, { true, keyboard }, { false, specified } };
    for (const auto& c : cases) {
        Form1->SetKeyboardUse(c.on);
        EXPECT_EQ(Picker->KeyboardSelect(), c.on);
        Form1->SetActiveControl(Form1->Button1);
        std::vector<std::string> order;
        for (size_t i = 0; i <= c.order.size(); ++i) {
            order.push_back(FocusName());
            Key(TKey::Tab);
        }
        std::vector<std::string> expected = c.order;
        expected.push_back("Button1"); // round again
        EXPECT_EQ(order, expected) << "keyboard use " << c.on;
    }
}

// A focused speed button shows the dotted mark and reports the focus; Space and Enter click it
// as the mouse does.
TEST_F(Form1Test, KeyboardUseLetsSpaceAndEnterPressTheSpeedButtons)
{
    TSpeedButton* vertical = Form1->SpeedButton2;
    TSpeedButton* eight = Form1->SpeedButton3;
    const auto focusMarkPixels = [&](const TSpeedButton* b) {
        // The mark runs every other pixel along the frame 3 pixels in; the face there is plain.
        const TRect r = b->BoundsRect();
        int dark = 0;
        for (int x = r.Left + 3; x < r.Right - 3; ++x)
            dark += At(x, r.Top + 3) == ColorToRGB(clWindowText);
        return dark;
    };
    const auto state = [](TSpeedButton* b, TAccessibleState s) {
        TAccessibleNode node;
        b->DescribeAccessible(node);
        return node.Has(s);
    };
    EXPECT_FALSE(state(vertical, TAccessibleState::Focusable));
    Form1->SetKeyboardUse(true);
    EXPECT_TRUE(state(vertical, TAccessibleState::Focusable));
    EXPECT_EQ(focusMarkPixels(vertical), 0);

    Form1->SetActiveControl(Form1->CheckBox3);
    for (int i = 0; i < 3; ++i) // the picker, then the first button
        Key(TKey::Tab);
    ASSERT_EQ(FocusName(), "SpeedButton2");
    EXPECT_TRUE(state(vertical, TAccessibleState::Focused));
    EXPECT_EQ(focusMarkPixels(vertical), (vertical->Width() - 6 + 1) / 2);
    Key(TKey::Space);
    EXPECT_EQ(Picker->direction(), Tcolorboxdir::cbVert);
    EXPECT_TRUE(vertical->Down());
    EXPECT_FALSE(Form1->SpeedButton1->Down());

    Key(TKey::Tab);
    ASSERT_EQ(FocusName(), "SpeedButton3");
    EXPECT_FALSE(state(vertical, TAccessibleState::Focused));
    EXPECT_EQ(focusMarkPixels(vertical), 0);
    Key(TKey::Return);
    EXPECT_EQ(Picker->colordepth(), TcolorDepth::cb8);
    EXPECT_TRUE(eight->Down());
    EXPECT_FALSE(Form1->SpeedButton5->Down());
    EXPECT_EQ(WrongPickerPixels(), 0);

    Form1->SetKeyboardUse(false); // gives up the focus with the stand-in
    app->ProcessMessages();
    EXPECT_EQ(Form1->ActiveControl(), nullptr);
    EXPECT_EQ(focusMarkPixels(eight), 0);
    EXPECT_FALSE(state(eight, TAccessibleState::Focusable));
}

} // namespace
