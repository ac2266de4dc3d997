// The edit as a desktop program's neighbour: the caret rests while the window is in the
// background, a paste never loses text, and selections reach other programs as the primary
// selection.

#include "StdCtrlsFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Adds to the edit fixture what reaches an edit from the desktop around it: a middle click, and
// the window gaining or losing the focus. MiddleClick and Focus handle the pending events before
// they return, so a test can check the result on its next line. Blinking is counted on a clock the
// test moves itself, so seconds of caret time need no real waiting.
struct StdCtrlsEditOnDesktop : StdCtrlsEdit {
    // x counts from the edit's left edge, while the backend wants a place in the window, so the
    // edit's own position is added.
    void MiddleClick(int x)
    {
        backend.Click(Window(), TMouseButton::mbMiddle, edit.Left() + x, edit.Top() + 12);
        app.ProcessMessages();
    }
    // The news goes to the window through the backend, not to the edit, which has to learn of it
    // by way of its window.
    void Focus(bool focused)
    {
        backend.WindowFocus(Window(), focused);
        app.ProcessMessages();
    }
    // How many times the caret blinked over `span`: every change of the caret's pixel.
    int BlinksDuring(std::chrono::milliseconds span)
    {
        int blinks = 0;
        uint32_t last = CaretPixel();
        // Short steps let the timer fire in between and show every change; one long advance could
        // hide two changes that cancel each other. A caret that goes off and comes back counts as
        // 2.
        for (auto t = 0ms; t < span; t += 10ms) {
            clock.Advance(10ms);
            app.ProcessMessages();
            blinks += CaretPixel() != last;
            last = CaretPixel();
        }
        return blinks;
    }
    // Looks where the caret must stand: 4 pixels in, then one advance for each character before
    // it, so 4 + 2 * Advance() at the end of "ab". The place comes from SelStart, so this suits a
    // caret without a selection.
    uint32_t CaretPixel() const { return Pixel(edit, 4 + edit.SelStart() * Advance(), 12); }
};

TEST_F(StdCtrlsEditOnDesktop, CaretRestsWhileTheWindowIsInTheBackground)
{
    Type("ab");
    EXPECT_GE(BlinksDuring(2s), 3);

    Focus(false);
    EXPECT_EQ(app.TimerCount(), 0) << "nothing wakes the program";
    EXPECT_EQ(CaretPixel(), PixelOf(clWindow));
    EXPECT_EQ(BlinksDuring(5s), 0);
    edit.SetSelStart(1); // moved by the program meanwhile: still no caret
    EXPECT_EQ(app.TimerCount(), 0);

    Focus(true);
    // Exactly one: coming back must start the timer again, but not add a second one.
    EXPECT_EQ(app.TimerCount(), 1);
    EXPECT_EQ(CaretPixel(), PixelOf(clWindowText)) << "shown at once";
    EXPECT_GE(BlinksDuring(2s), 3);

    // A key can only have come to the window with the keyboard, whether it was told so or not.
    Focus(false);
    Key(TKey::Right);
    EXPECT_EQ(app.TimerCount(), 1);
    EXPECT_EQ(CaretPixel(), PixelOf(clWindowText));

    // The window's focus comes and goes while a button has the focus in it: no timer at all.
    Key(TKey::Tab);
    Focus(false);
    Focus(true);
    EXPECT_EQ(app.TimerCount(), 0);
    // Back in the edit while the window is in the background, the caret waits for the window.
    Focus(false);
    edit.SetFocus();
    EXPECT_EQ(app.TimerCount(), 0);
    Focus(true);
    EXPECT_EQ(app.TimerCount(), 1);
}

TEST_F(StdCtrlsEditOnDesktop, APasteOfNothingOrOfTooMuchChangesNothing)
{
    struct Case {
        std::string clip;
        std::function<void(StdCtrlsEditOnDesktop&)> paste;
        bool pastes; // whether the first line of clip replaces "two"
        const char* what;
    };
    // Three ways to start a paste, two by key and one by a call from the program. They share the
    // table because the same rules must hold for each.
    const auto ctrlV = [](StdCtrlsEditOnDesktop& t) { t.Key(TKey::V, ssCtrl); };
    const auto shiftInsert = [](StdCtrlsEditOnDesktop& t) { t.Key(TKey::Insert, ssShift); };
    const auto method = [](StdCtrlsEditOnDesktop& t) { t.edit.PasteFromClipboard(); };
    const Case cases[] = {
        { "", ctrlV, false, "an empty clipboard" },
        { "\nsecond line", ctrlV, false, "an empty first line" },
        { "\r\n", shiftInsert, false, "only a line break" },
        { "\t\x7f", method, false, "only control characters" },
        { std::string(kMaxClipboardBytes + 1, '5'), ctrlV, false, "one byte over the limit" },
        { std::string(kMaxClipboardBytes, '5'), ctrlV, true, "at the limit" },
        { "2", shiftInsert, true, "a character" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit.SetText("one two three");
        edit.SetSelStart(4);
        edit.SetSelLength(3);
        backend.SetClipboardText(c.clip);
        // Only the difference counts, since setting up the case may itself have raised the
        // counter.
        const int before = changes;
        c.paste(*this);
        if (c.pastes) {
            // "one two three" has 13 characters and loses the 3 of "two", which leaves 10 plus the
            // clip: "2" gives 11. The clips that paste are plain ASCII, so bytes and characters
            // agree here.
            EXPECT_EQ(edit.Text().size(), 10 + c.clip.size());
            EXPECT_EQ(changes, before + 1);
        } else {
            // A refused paste must not even delete the selection: "two" is still there and still
            // selected, from 4 for 3 characters.
            Expect(4, 3, "one two three");
            EXPECT_EQ(changes, before);
        }
        // The clipboard stays the other program's, whatever happened.
        EXPECT_TRUE(backend.ClipboardText() == (c.clip.size() > kMaxClipboardBytes ? "" : c.clip));
    }
}

// The clipboard and the primary selection share one limit, and kMaxClipboardBytes itself is still
// allowed. A longer text is not shortened to fit; it reads as empty, so half a text can never be
// pasted.
TEST(HeadlessClipboard, ATextOverTheLimitReadsAsNothing)
{
    THeadlessBackend backend;
    for (const bool primary : { false, true }) {
        SCOPED_TRACE(primary ? "primary" : "clipboard");
        const auto set = [&](const std::string& text) {
            primary ? backend.SetPrimaryText(text) : backend.SetClipboardText(text);
        };
        const auto get = [&] { return primary ? backend.PrimaryText() : backend.ClipboardText(); };
        set(std::string(kMaxClipboardBytes, 'a'));
        EXPECT_EQ(get().size(), kMaxClipboardBytes);
        set(std::string(kMaxClipboardBytes + 1, 'a'));
        EXPECT_EQ(get(), "");
    }
}

TEST_F(StdCtrlsEditOnDesktop, SelectingSetsThePrimarySelection)
{
    struct Case {
        std::function<void(StdCtrlsEditOnDesktop&)> select;
        const char* primary; // afterwards; "before" when untouched
        const char* what;
    };
    const Case cases[] = {
        { [](StdCtrlsEditOnDesktop& t) {
             // Positions lie between characters: from 1 to 5 in "one two three" are the characters
             // 1, 2, 3 and 4, which is "ne t".
             t.Press(t.edit, t.CharX(1), 12);
             t.Move(t.edit, t.CharX(5), 12);
             t.Release(t.edit, t.CharX(5), 12);
             t.app.ProcessMessages();
         },
            "ne t", "a drag" },
        { [](StdCtrlsEditOnDesktop& t) {
             // The plain click sets the anchor at 2 and the shifted press moves only the caret to
             // 7, which selects "e two".
             t.Click(t.edit, t.CharX(2), 12);
             t.Press(t.edit, t.CharX(7), 12, ssShift);
             t.Release(t.edit, t.CharX(7), 12);
             t.app.ProcessMessages();
         },
            "e two", "a shift+click" },
        { [](StdCtrlsEditOnDesktop& t) {
             // Position 9 is inside "three", which runs from 8 to 13; the double click takes the
             // whole run, not the part after the pointer.
             t.backend.DoubleClick(
                 t.Window(), TMouseButton::mbLeft, t.edit.Left() + t.CharX(9), t.edit.Top() + 12);
             t.app.ProcessMessages();
         },
            "three", "a double click" },
        { [](StdCtrlsEditOnDesktop& t) { t.Key(TKey::Left, ssShift | ssCtrl); }, "three", "Shift+Ctrl+Left" },
        { [](StdCtrlsEditOnDesktop& t) {
             t.Key(TKey::Home);
             t.Key(TKey::Right, ssShift);
         },
            "o", "Shift+Right" },
        { [](StdCtrlsEditOnDesktop& t) { t.Key(TKey::A, ssCtrl); }, "one two three", "Ctrl+A" },
        { [](StdCtrlsEditOnDesktop& t) { t.Click(t.edit, t.CharX(3), 12); }, "before",
            "a click selects nothing" },
        { [](StdCtrlsEditOnDesktop& t) {
             // From the end, the first key selects "e" and the second gives it back. The empty
             // selection is not published, so other programs can still paste the "e".
             t.Key(TKey::Left, ssShift);
             t.Key(TKey::Right, ssShift);
         },
            "e", "Shift+keys back to nothing selected keep the last selection" },
        { [](StdCtrlsEditOnDesktop& t) {
             // The first Tab leaves the edit and the second returns to it.
             t.Key(TKey::Tab);
             t.Key(TKey::Tab);
         },
            "before", "Tab selects the whole text, but the user selected nothing" },
        { [](StdCtrlsEditOnDesktop& t) { t.edit.SelectAll(); }, "before", "the program selects" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit.SetText("one two three");
        edit.SetFocus();
        // Each case starts with the caret at 13 and nothing selected, which the keyboard cases
        // rely on.
        Key(TKey::End);
        // Set after the preparing steps, so whatever they may have published is overwritten and
        // "before" means the case itself published nothing.
        backend.SetPrimaryText("before");
        c.select(*this);
        EXPECT_EQ(backend.PrimaryText(), c.primary);
    }
    EXPECT_EQ(backend.ClipboardText(), "") << "selecting leaves the clipboard alone";
}

TEST_F(StdCtrlsEditOnDesktop, AMiddleClickPastesThePrimarySelectionAtThePointer)
{
    // In the cases that paste nothing the caret column is 4 because the old selection starts
    // there. In the first case it is 2 + 2, the click plus the length of "XY"; the selection
    // length checked below tells the two apart.
    struct Case {
        std::string primary;
        int at; // the character the click lands on the left half of
        const char* text;
        int caret;
        const char* what;
    };
    const Case cases[] = {
        { "XY", 2, "onXYe two three", 4, "inserted at the pointer, caret after it" },
        { "XY\nZ", 13, "one two threeXY", 15, "past the end: at the end, first line only" },
        { "", 2, "one two three", 4, "nothing to paste: nothing moves" },
        { "\n", 2, "one two three", 4, "an empty first line: nothing moves" },
        { std::string(kMaxClipboardBytes + 1, 'x'), 2, "one two three", 4, "over the limit: nothing moves" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit.SetText("one two three");
        edit.SetSelStart(4);
        edit.SetSelLength(4); // "two " stays selected in the edit; the click does not replace it
        backend.SetPrimaryText(c.primary);
        backend.SetClipboardText("clip");
        const int before = changes;
        // The click must paste from the primary selection although the clipboard holds "clip", and
        // at the pointer although the selection is elsewhere.
        MiddleClick(CharX(c.at));
        EXPECT_EQ(edit.Text(), c.text);
        EXPECT_EQ(edit.SelStart(), c.caret);
        // An unchanged text marks a case with nothing to paste: the 4 selected characters stay
        // selected and no change is reported. After a paste nothing is selected, and exactly one
        // change is reported.
        EXPECT_EQ(edit.SelLength(), edit.Text() == "one two three" ? 4 : 0);
        EXPECT_EQ(changes, before + (edit.Text() == "one two three" ? 0 : 1));
        EXPECT_EQ(backend.ClipboardText(), "clip");
    }
}

} // namespace
