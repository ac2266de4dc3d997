/*
 * Drives the standard controls with mouse and key events through the headless backend and checks
 * handler calls, focus, text, selection and single pixels. Input goes through the fixture's
 * helpers: Click, Key and Type handle the events themselves, while Press, Move and Release leave
 * that to the test, so several can be queued before ProcessMessages. The aliases of StdCtrlsForm
 * give each group its own suite name over the same form, and StdCtrlsEdit adds a focused edit next
 * to a button. Time stands still unless a test advances the clock, so the caret blinks only on
 * request.
 */
#include "StdCtrlsFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- Speed buttons -------------------------------------------------------------------------

using StdCtrlsSpeedButton = StdCtrlsForm;

// The button is 97 by 33. To the right the limit is exclusive, so 96 counts and 97 does not; at
// the bottom the row at y = 33 still counts and 34 does not. Both the press and the release must
// hit the button.
TEST_F(StdCtrlsSpeedButton, ReleaseCountsOnlyInsideWithTheBottomRowBelowIncluded)
{
    auto& button = Add<TSpeedButton>(40, 40, 97, 33, "8 color");
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    Show();
    struct Case {
        TPoint press, release; // in the button's coordinates
        bool enabled;
        int clicks;
        const char* what;
    };
    const Case cases[] = {
        { { 10, 10 }, { 96, 10 }, true, 1, "release at x = width - 1" },
        { { 10, 10 }, { 97, 10 }, true, 0, "release at x = width" },
        { { 10, 10 }, { 10, 33 }, true, 1, "release at y = height" },
        { { 10, 10 }, { 10, 34 }, true, 0, "release at y = height + 1" },
        { { 10, 10 }, { -1, 10 }, true, 0, "release left of the button" },
        { { 10, 10 }, { 10, -1 }, true, 0, "release above the button" },
        { { 10, 10 }, { 200, 200 }, true, 0, "release far away" },
        { { -5, 10 }, { 10, 10 }, true, 0, "press on the window, release on the button" },
        { { 10, 10 }, { 10, 10 }, false, 0, "disabled" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter starts again for each case, so one wrong click cannot spoil the cases after
        // it.
        clicks = 0;
        button.SetEnabled(c.enabled);
        Press(button, c.press.X, c.press.Y);
        Release(button, c.release.X, c.release.Y);
        app.ProcessMessages();
        EXPECT_EQ(clicks, c.clicks);
    }
    button.SetEnabled(true);
    clicks = 0;
    // Window point (50, 50) is point (10, 10) of the button, as the button stands at (40, 40).
    backend.Click(Window(), TMouseButton::mbRight, 50, 50);
    app.ProcessMessages();
    EXPECT_EQ(clicks, 0) << "a right click";
    backend.DoubleClick(Window(), TMouseButton::mbLeft, 50, 50);
    app.ProcessMessages();
    EXPECT_EQ(clicks, 2) << "each release of a double click is a click";
}

// The handler must find the group already switched, so it can read the new choice from the
// buttons. Clicking a button that is down leaves it down but still runs the handler. Group 2 stays
// as it is throughout, which shows that groups do not affect each other.
TEST_F(StdCtrlsSpeedButton, GroupGoesDownBeforeTheHandlerAndADownButtonStaysDown)
{
    auto& horizontal = Add<TSpeedButton>(10, 10, 97, 33, "horizontal");
    auto& vertical = Add<TSpeedButton>(10, 50, 97, 33, "vertical");
    auto& other = Add<TSpeedButton>(10, 90, 97, 33, "512 color");
    horizontal.SetGroupIndex(1);
    vertical.SetGroupIndex(1);
    other.SetGroupIndex(2);
    horizontal.SetDown(true);
    other.SetDown(true);
    std::vector<std::string> seen; // what each handler call saw
    // Writes one letter per button that is down and a dash for one that is up. After the first
    // click on vertical this gives "vertical -VO": horizontal up, vertical and other down.
    const auto record = [&](TObject* sender) {
        seen.push_back(static_cast<TSpeedButton*>(sender)->Caption() + (horizontal.Down() ? " H" : " -")
            + (vertical.Down() ? "V" : "-") + (other.Down() ? "O" : "-"));
    };
    horizontal.OnClick = vertical.OnClick = other.OnClick = record;
    Show();

    Click(vertical, 5, 5);
    Click(vertical, 5, 5);
    backend.DoubleClick(Window(), TMouseButton::mbLeft, 15, 15); // horizontal
    app.ProcessMessages();
    Click(other, 5, 5);
    // The extra brackets keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(seen,
        (std::vector<std::string> {
            "vertical -VO", "vertical -VO", "horizontal H-O", "horizontal H-O", "512 color H-O" }));

    // From here the rule that a down button stays down is lifted in two ways: by AllowAllUp, and
    // by leaving the group with index 0.
    other.SetAllowAllUp(true);
    Click(other, 5, 5);
    EXPECT_FALSE(other.Down()) << "with AllowAllUp a click raises the button that is down";
    horizontal.SetGroupIndex(0);
    EXPECT_FALSE(horizontal.Down()) << "outside a group a button cannot stay down";
    Click(horizontal, 5, 5);
    EXPECT_FALSE(horizontal.Down());
}

// The corner pixel belongs to the bevel and tells the two looks apart: highlight when raised,
// shadow when pressed. While the mouse button is held the look follows the pointer, and x = 120 is
// outside a control 97 wide. The release there raises nothing but the look; no click is reported.
TEST_F(StdCtrlsSpeedButton, PressedLookFollowsThePointerWhileHeld)
{
    auto& button = Add<TSpeedButton>(20, 20, 97, 33, "vertical");
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    Show();
    const uint32_t raised = PixelOf(clBtnHighlight), sunken = PixelOf(clBtnShadow);
    // Without this check a corner that never changed could pass for a raised one later on.
    EXPECT_EQ(Pixel(button, 0, 0), raised);
    Press(button, 10, 10);
    app.ProcessMessages();
    EXPECT_EQ(Pixel(button, 0, 0), sunken);
    Move(button, 120, 10);
    app.ProcessMessages();
    EXPECT_EQ(Pixel(button, 0, 0), raised) << "held but moved out";
    Move(button, 30, 10);
    app.ProcessMessages();
    EXPECT_EQ(Pixel(button, 0, 0), sunken) << "moved back in";
    Move(button, 120, 10);
    Release(button, 120, 10);
    app.ProcessMessages();
    EXPECT_EQ(Pixel(button, 0, 0), raised);
    EXPECT_EQ(clicks, 0);
}

// ---- Check box and button --------------------------------------------------------------------

using StdCtrlsCheckBox = StdCtrlsForm;

// The handler reads the box itself, so the list shows whether the new state was stored before the
// call. Three of the five inputs toggle it: the click on the square, Space, and the click on the
// caption. A release outside and Enter do not.
TEST_F(StdCtrlsCheckBox, ClickAndSpaceStoreTheNewStateBeforeOnClick)
{
    auto& box = Add<TCheckBox>(10, 10, 97, 17, "visible");
    std::vector<bool> seen;
    box.OnClick = [&](TObject*) { seen.push_back(box.Checked()); };
    Show();
    const auto marked = [&] { return Pixel(box, 6, 8) == PixelOf(clWindowText); }; // the mark's middle
    EXPECT_FALSE(marked());
    Click(box, 5, 8);
    EXPECT_TRUE(box.Focused()) << "a click focuses the box";
    EXPECT_TRUE(marked());
    Key(TKey::Space);
    Press(box, 5, 8);
    Release(box, 120, 8); // released outside
    Key(TKey::Return);
    Click(box, 60, 8); // on the caption
    EXPECT_EQ(seen, (std::vector<bool> { true, false, true }));
    box.SetChecked(true);
    EXPECT_EQ(seen.size(), 3u) << "an unchanged state runs no handler";
    // A change made in code runs the handler just as a click does, provided the state really
    // changes. A handler that sets its own box has to reckon with that.
    box.SetChecked(false);
    EXPECT_EQ(seen, (std::vector<bool> { true, false, true, false }));
}

using StdCtrlsButton = StdCtrlsForm;

// Unlike the check box, a button is clicked by Enter as well as by Space.
TEST_F(StdCtrlsButton, MouseEnterAndSpaceClickButNotAReleaseOutside)
{
    auto& button = Add<TButton>(10, 10, 89, 33, "invalidate");
    auto& edit = Add<TEdit>(10, 60, 121, 24);
    edit.SetTabOrder(1);
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    Show();
    Click(button, 40, 15);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.Focused());
    Key(TKey::Return);
    EXPECT_EQ(clicks, 2);
    Key(TKey::Space);
    EXPECT_EQ(clicks, 3);
    // The edit must not receive the blank as text just because the button had used the key.
    EXPECT_EQ(edit.Text(), "") << "the space of a Space that clicked reaches nobody";

    Press(button, 40, 15);
    app.ProcessMessages();
    EXPECT_EQ(Pixel(button, 0, 0), PixelOf(cl3DDkShadow)) << "pressed";
    // y = 50 lies below the button, which is 33 high, and falls on the top row of the edit. The
    // button keeps tracking the press, so it goes on changing its look.
    Move(button, 40, 50);
    app.ProcessMessages();
    EXPECT_EQ(Pixel(button, 0, 0), PixelOf(clBtnHighlight)) << "held outside looks raised";
    Release(button, 40, 50);
    app.ProcessMessages();
    EXPECT_EQ(clicks, 3) << "released outside";

    // What counts is where the release happens, not where the pointer went in between.
    Press(button, 40, 15);
    Move(button, 40, 50);
    Move(button, 40, 15);
    Release(button, 40, 15);
    app.ProcessMessages();
    EXPECT_EQ(clicks, 4) << "moved out and back in";
    // This press lands on the edit, so the release over the button is not the end of a click on
    // it.
    Press(button, 40, 50);
    Release(button, 40, 15);
    app.ProcessMessages();
    EXPECT_EQ(clicks, 4) << "pressed elsewhere";
}

// A held Space is built from raw events, because Key sends a complete stroke and would click at
// once. The push shows while the key is down, and the click comes with the key's release, once,
// however often the key repeated.
TEST_F(StdCtrlsButton, SpaceHeldDownPushesOnceWhenItGoesUp)
{
    auto& button = Add<TButton>(10, 10, 89, 33, "invalidate");
    auto& box = Add<TCheckBox>(10, 60, 97, 17, "visible");
    box.SetTabOrder(1);
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    Show();
    // Key events go to the focused control, so without this the rest of the test would say nothing
    // about the button.
    ASSERT_TRUE(button.Focused());
    TBackendEvent down;
    down.Kind = TEventKind::KeyDown;
    down.Window = Window();
    down.Key = TKey::Space;
    for (int i = 0; i < 5; ++i) { // the key repeats while held
        down.Repeat = i > 0;
        backend.Post(down);
    }
    app.ProcessMessages();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Pixel(button, 0, 0), PixelOf(cl3DDkShadow)) << "pushed while held";
    TBackendEvent up = down;
    up.Kind = TEventKind::KeyUp;
    backend.Post(up);
    app.ProcessMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Pixel(button, 0, 0), PixelOf(clBtnHighlight)) << "raised again";

    // Tab away with Space held: no push, and the box does not take the release either.
    backend.Post(down);
    // The button loses the focus in the middle of the push and gives it up. The release then
    // arrives at the box, which saw no press and so ignores it.
    Key(TKey::Tab);
    backend.Post(up);
    app.ProcessMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(box.Checked());
    // A full stroke still works afterwards, so the abandoned push left nothing behind in the box.
    Key(TKey::Space);
    EXPECT_TRUE(box.Checked());
}

// ---- Focus -----------------------------------------------------------------------------------

using StdCtrlsFocus = StdCtrlsForm;

// The tab order differs from the order of creation, so following the latter would fail at the very
// first check. Four steps forward lead round to the button again, and one step back from there
// wraps to the box.
TEST_F(StdCtrlsFocus, TabFollowsTabOrderAndWindowlessControlsLeaveTheFocus)
{
    auto& edit1 = Add<TEdit>(10, 10, 121, 24, "4");
    auto& edit2 = Add<TEdit>(10, 40, 121, 24, "10");
    auto& box = Add<TCheckBox>(10, 70, 97, 17, "visible");
    auto& button = Add<TButton>(10, 100, 89, 33, "invalidate");
    auto& speed = Add<TSpeedButton>(150, 10, 97, 33, "vertical");
    auto& label = Add<TLabel>(150, 60, 80, 16, "border-width");
    button.SetTabOrder(0);
    edit1.SetTabOrder(1);
    edit2.SetTabOrder(2);
    box.SetTabOrder(3);
    Show();
    EXPECT_EQ(form.ActiveControl(), &button) << "the first in tab order has the focus at start";
    const TWinControl* forward[] = { &edit1, &edit2, &box, &button };
    for (const TWinControl* expected : forward) {
        Key(TKey::Tab);
        EXPECT_EQ(form.ActiveControl(), expected);
    }
    Key(TKey::Tab, ssShift);
    EXPECT_EQ(form.ActiveControl(), &box);

    // The edit gets the focus by a click first, so a speed button or label that cleared or took it
    // would be noticed.
    Click(edit2, 30, 10);
    Click(speed, 10, 10);
    Click(label, 10, 5);
    EXPECT_EQ(form.ActiveControl(), &edit2) << "windowless controls never take the focus";
}

// ---- Edit ------------------------------------------------------------------------------------

TEST_F(StdCtrlsEdit, TypingBackspaceAndDeleteEditAtTheCaret)
{
    // Positions count characters, not bytes: after typing X and é the caret is at 2, although é
    // takes two bytes in UTF-8. Back at the end and Delete at the start then leave "éhell".
    Type("hello");
    Key(TKey::Home);
    Type("Xé");
    Expect(2, 0, "Xéhello");
    Key(TKey::End);
    Key(TKey::Back);
    Key(TKey::Home);
    Key(TKey::Delete);
    Expect(0, 0, "éhell");
    // One change for each character typed and for each one deleted: 5 + 2 + 2 = 9.
    EXPECT_EQ(changes, 5 + 2 + 2);
    Key(TKey::Back);
    Key(TKey::End);
    Key(TKey::Delete);
    EXPECT_EQ(changes, 9) << "nothing to delete, no change";
    // Replacing the text from code also puts the caret at the start.
    edit.SetText("new");
    Expect(0, 0, "new");
    EXPECT_EQ(changes, 10) << "setting the text is a change";
}

// In this text "two" starts at 4, the comma is at 7, "three" starts at 9 and the length is 14.
// Each step goes on from the selection the one before it left, so the order matters. SelStart is
// the lower end whichever way the selection grew: going back from 9 to 7 reports 7 and 2, while
// the fixed end is still 9, as the next step shows.
TEST_F(StdCtrlsEdit, CaretKeysMoveAndExtendTheSelection)
{
    Type("one two, three");
    struct Step {
        TKey key;
        TShiftState shift;
        int selStart, selLength;
    };
    const Step steps[] = {
        { TKey::Home, 0, 0, 0 },
        { TKey::Right, ssCtrl, 4, 0 }, // to the start of "two"
        { TKey::Right, ssCtrl, 7, 0 }, // the comma is a word of its own
        { TKey::Right, ssCtrl, 9, 0 }, // over ", " to "three"
        { TKey::Left, ssCtrl | ssShift, 7, 2 }, // back over ", "
        { TKey::End, ssShift, 9, 5 }, // the anchor stays at 9
        { TKey::Left, 0, 9, 0 }, // collapses to the selection's start
        { TKey::Right, ssShift, 9, 1 },
        { TKey::Right, ssShift, 9, 2 },
        { TKey::Right, 0, 11, 0 }, // collapses to the selection's end
        { TKey::Left, ssCtrl, 9, 0 },
        { TKey::Left, ssCtrl, 7, 0 },
        { TKey::Left, ssCtrl, 4, 0 },
        { TKey::Left, ssCtrl, 0, 0 },
        { TKey::Left, ssCtrl, 0, 0 },
        { TKey::Home, ssShift, 0, 0 },
        { TKey::End, ssShift, 0, 14 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(static_cast<int>(s.key)) + " shift " + std::to_string(s.shift));
        Key(s.key, s.shift);
        EXPECT_EQ(edit.SelStart(), s.selStart);
        EXPECT_EQ(edit.SelLength(), s.selLength);
    }
    // The last step selected the whole text, so typing replaces all of it.
    Type("3");
    Expect(1, 0, "3");
}

// Follows one text through select all, copy, cut and paste. Each paste goes in at the caret and
// leaves the caret behind the new characters: "beta" at 0 ends at 4, and the three characters kept
// from the next paste end at 7.
TEST_F(StdCtrlsEdit, ClipboardKeysGoThroughTheBackendClipboard)
{
    Type("alpha beta");
    Key(TKey::A, ssCtrl);
    Expect(0, 10, "alpha beta");
    Key(TKey::C, ssCtrl);
    EXPECT_EQ(backend.ClipboardText(), "alpha beta");
    Key(TKey::End);
    // Extends from the end back to the start of the last word, so the cut takes "beta" and leaves
    // the blank before it.
    Key(TKey::Left, ssCtrl | ssShift);
    Key(TKey::X, ssCtrl);
    Expect(6, 0, "alpha ");
    EXPECT_EQ(backend.ClipboardText(), "beta");
    Key(TKey::Home);
    Key(TKey::V, ssCtrl);
    Expect(4, 0, "betaalpha ");
    backend.SetClipboardText("x\ty\x7fz\r\nsecond line");
    Key(TKey::V, ssCtrl);
    Expect(7, 0, "betaxyzalpha "); // the first line only, without control characters
    const int before = changes;
    backend.SetClipboardText("");
    Key(TKey::V, ssCtrl);
    EXPECT_EQ(changes, before) << "pasting nothing over nothing changes nothing";
}

// CharX(n) aims at the left half of character n, which puts the caret before it. The Shift press
// keeps the caret at 2 as the fixed end and selects up to 5, so three characters.
TEST_F(StdCtrlsEdit, MouseSelectsByClickDragShiftClickAndDoubleClick)
{
    Type("one two three");
    Click(edit, CharX(2), 12);
    Expect(2, 0, "one two three");
    Press(edit, CharX(5), 12, ssShift);
    Release(edit, CharX(5), 12);
    app.ProcessMessages();
    Expect(2, 3, "one two three");

    // The drag starts at 9 and passes 6 on its way to 1. The fixed end remains 9, so the result is
    // 1 to 9, eight characters; had the middle point taken over, it would be 1 to 6.
    Press(edit, CharX(9), 12);
    Move(edit, CharX(6), 12);
    Move(edit, CharX(1), 12);
    Release(edit, CharX(1), 12);
    app.ProcessMessages();
    Expect(1, 8, "one two three");
    EXPECT_EQ(edit.SelText(), "ne two t");

    // The word is selected without the blanks around it. The button is up again after the double
    // click, so the later move is no drag.
    backend.DoubleClick(Window(), TMouseButton::mbLeft, edit.Left() + CharX(5) + 2, edit.Top() + 12);
    app.ProcessMessages();
    EXPECT_EQ(edit.SelText(), "two");
    Move(edit, CharX(10), 12);
    app.ProcessMessages();
    EXPECT_EQ(edit.SelText(), "two") << "after a double click, moving the pointer keeps the word";
}

// With two controls in the tab order, two Tabs lead from the edit to the button and back. Arriving
// by Tab selects everything, so typing would replace the old value, while arriving by a click only
// sets the caret.
TEST_F(StdCtrlsEdit, TabSelectsAllAClickPlacesTheCaret)
{
    Type("12345");
    Key(TKey::Tab);
    EXPECT_TRUE(button.Focused());
    Key(TKey::Tab);
    Expect(0, 5, "12345");
    Key(TKey::Tab, ssShift);
    Click(edit, CharX(3), 12);
    Expect(3, 0, "12345");
}

// Covers both ways a control character can come in: as a key, and as typed text, where even a tab
// is dropped instead of being inserted.
TEST_F(StdCtrlsEdit, EnterAndOtherControlCharactersChangeNothing)
{
    Type("12");
    const int before = changes;
    Key(TKey::Return);
    Key(TKey::Escape);
    Key(static_cast<TKey>('B'), ssCtrl);
    Type("\x1b\x7f\t");
    Expect(2, 0, "12");
    EXPECT_EQ(changes, before);
}

// The blank after the a keeps glyph pixels away from the caret's column, so the pixel read there
// shows the caret alone.
TEST_F(StdCtrlsEdit, CaretBlinksOnlyWhileFocused)
{
    using namespace std::chrono_literals;
    Type("a ");
    // The text starts 4 pixels from the left edge, and two characters stand before the caret.
    const int caretX = 4 + 2 * Advance(), caretY = 12;
    EXPECT_EQ(app.TimerCount(), 1);
    EXPECT_EQ(Pixel(edit, caretX, caretY), PixelOf(clWindowText)) << "shown at once after a key";
    clock.Advance(600ms);
    app.ProcessMessages();
    EXPECT_EQ(Pixel(edit, caretX, caretY), PixelOf(clWindow)) << "blinked off";
    // Left and Right bring the caret back to the same column, so the same pixel can be read again.
    Key(TKey::Left);
    Key(TKey::Right);
    EXPECT_EQ(Pixel(edit, caretX, caretY), PixelOf(clWindowText)) << "back at once after a key";

    Key(TKey::Tab);
    EXPECT_EQ(app.TimerCount(), 0) << "an unfocused program runs no timer";
    EXPECT_EQ(Pixel(edit, caretX, caretY), PixelOf(clWindow));
    Click(edit, CharX(1), 12);
    EXPECT_EQ(app.TimerCount(), 1);
    // Hiding the control skips the usual loss of focus, so the timer is expected to be gone only
    // after the clock has passed its next tick.
    edit.SetVisible(false); // the focus goes without an exit
    clock.Advance(600ms);
    app.ProcessMessages();
    EXPECT_EQ(app.TimerCount(), 0);
}

TEST_F(StdCtrlsEdit, LongTextScrollsToKeepTheCaretVisible)
{
    // X at the start, Y at the end and a mebibyte of blanks between: which of them shows tells
    // where the field is scrolled.
    edit.SetText("X" + std::string(1 << 20, ' ') + "Y");
    // Counts the pixels in a band of columns that differ from the background. The rows from 4 to
    // 19 stay clear of the frame, and so do the columns used below in an edit 121 wide.
    const auto inkIn = [&](int from, int to) {
        int ink = 0;
        for (int y = 4; y < 20; ++y)
            for (int x = from; x < to; ++x)
                ink += Pixel(edit, x, y) != PixelOf(clWindow);
        return ink;
    };
    app.ProcessMessages();
    EXPECT_GT(inkIn(3, 20), 0) << "X";
    EXPECT_EQ(inkIn(20, 118), 0);
    // The view must now show the far end: the blanks fill the left and the Y stands at the right.
    Key(TKey::End);
    EXPECT_EQ(inkIn(3, 90), 0);
    EXPECT_GT(inkIn(90, 118), 0) << "Y and the caret";
    Type("Z");
    // The mebibyte of blanks plus X, Y and Z.
    EXPECT_EQ(edit.Text().size(), (1u << 20) + 3);
    EXPECT_EQ(edit.Text().back(), 'Z');
    Key(TKey::Home);
    EXPECT_GT(inkIn(3, 20), 0);
    EXPECT_EQ(inkIn(20, 118), 0);

    // Deleting at the end of scrolled text brings back what fits.
    edit.SetText(std::string(30, 'a'));
    // Five deletions leave 25 characters. If the scroll position stayed as it was, the caret would
    // walk left and leave an empty stretch behind it.
    Key(TKey::End);
    for (int i = 0; i < 5; ++i)
        Key(TKey::Back);
    EXPECT_GT(inkIn(84, 110), 0) << "the field is filled up to the caret at its right";
}

// ---- Look ------------------------------------------------------------------------------------

using StdCtrlsLook = StdCtrlsForm;

// Takes a picture of each control, clears its caption and counts the pixels that differ, which
// shows that the caption had been drawn. For the edit the caption is its text.
TEST_F(StdCtrlsLook, EachControlShowsItsCaptionAndRepaintsOnlyItself)
{
    TControl* controls[] = {
        &Add<TLabel>(10, 10, 80, 16, "border-width"),
        &Add<TButton>(10, 40, 89, 33, "invalidate"),
        &Add<TEdit>(10, 80, 121, 24, "$ffffff"),
        &Add<TCheckBox>(10, 110, 97, 17, "visible"),
        &Add<TSpeedButton>(150, 10, 97, 33, "horizontal"),
    };
    Show();
    for (TControl* c : controls) {
        SCOPED_TRACE(c->Caption());
        std::vector<uint32_t> with;
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x)
                with.push_back(Pixel(*c, x, y));
        // Forgets what was presented so far, so the rectangles read later come from the caption
        // change alone.
        backend.ClearPresented(Window());
        c->SetCaption("");
        app.ProcessMessages();
        int changed = 0;
        // The index runs row by row, as the picture was filled above.
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x)
                changed += with[static_cast<size_t>(y * c->Width() + x)] != Pixel(*c, x, y);
        EXPECT_GT(changed, 20) << "the caption's pixels";
        const std::vector<TRect> presented = backend.PresentedRects(Window());
        EXPECT_FALSE(presented.empty());
        for (const TRect& r : presented)
            EXPECT_TRUE(c->BoundsRect().Contains(r));
    }
}

// The cases form a chain, each starting from the focus the last one left. The speed button does
// not take the focus, so Tab still moves from the box to the edit, and pressing the button later
// takes the focus from the edit, which is why both may repaint there.
TEST_F(StdCtrlsLook, StateChangesRepaintOnlyTheControlsInvolved)
{
    auto& box = Add<TCheckBox>(10, 10, 97, 17, "visible");
    auto& edit = Add<TEdit>(10, 40, 121, 24, "4");
    auto& speed = Add<TSpeedButton>(150, 10, 97, 33, "vertical");
    auto& button = Add<TButton>(150, 60, 89, 33, "invalidate");
    speed.SetGroupIndex(1);
    Show();
    box.SetFocus();
    // Paints the effect of SetFocus now, so it is not charged to the first case.
    app.ProcessMessages();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<const TControl*> repainted;
    };
    const Case cases[] = {
        { "Space checks the box", [&] { Key(TKey::Space); }, { &box } },
        { "a speed button goes down", [&] { Click(speed, 5, 5); }, { &speed } },
        { "Tab moves the focus", [&] { Key(TKey::Tab); }, { &box, &edit } },
        { "typing", [&] { Type("2"); }, { &edit } },
        { "the caret moves", [&] { Key(TKey::Home); }, { &edit } },
        { "the button is held down", [&] { Press(button, 5, 5), app.ProcessMessages(); },
            { &button, &edit } },
        { "it is released outside", [&] { Release(button, 200, 200), app.ProcessMessages(); }, { &button } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend.ClearPresented(Window());
        c.act();
        const std::vector<TRect> presented = backend.PresentedRects(Window());
        EXPECT_FALSE(presented.empty());
        // Each rectangle must fit into one of the listed controls. One that spans two of them
        // fails, even if both are listed; a listed control that was not repainted is not reported.
        for (const TRect& r : presented) {
            bool inside = false;
            for (const TControl* control : c.repainted)
                inside = inside || control->BoundsRect().Contains(r);
            EXPECT_TRUE(inside) << r.Left << ", " << r.Top << " - " << r.Right << ", " << r.Bottom;
        }
    }
}

} // namespace
