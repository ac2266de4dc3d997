// The form's mechanisms that the demo window does not reach: the left-button capture, the order in
// which windowed and windowless controls paint and take the mouse, key preview, how a run of quick
// presses pairs into double clicks, and drawing at once after a move.

#include "StdCtrlsFixtures.h"
#include <vorn/toolkit/ExtCtrls.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Writes down the mouse input it receives, in its own coordinates.
template <class Base> class TRecorder : public Base {
public:
    explicit TRecorder(TComponent* owner)
        : Base(owner)
    { }
    // The overrides replace the base handlers without calling them, so the log is the only trace
    // the input leaves here. Entries sit in order of arrival.
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override { Note("down", b, s, x, y); }
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override { Note("up", b, s, x, y); }
    // A move is logged without its shift state, so an expected entry holds just the name, the word
    // and the position, as in "b move 20,10".
    void MouseMove(TShiftState, int x, int y) override { Log.push_back(Where("move", x, y)); }
    void DblClick() override { Log.push_back(this->Name() + " dblclick"); }
    std::vector<std::string> Log;

private:
    // The calls go through this-> because Name comes from the template parameter, and the compiler
    // would not look there for a bare name.
    std::string Where(const char* what, int x, int y) const
    {
        return this->Name() + " " + what + " " + std::to_string(x) + "," + std::to_string(y);
    }
    // Builds one entry for a press or release: a left press at 10,10 on a control named a gives "a
    // down 10,10 left", and " double" is added when ssDouble is set in the shift state.
    void Note(const char* what, TMouseButton b, TShiftState s, int x, int y)
    {
        // Indexed by the numeric value of TMouseButton, so the order of the names must follow that
        // of the enumeration.
        static const char* const names[] = { "left", "right", "middle" };
        Log.push_back(
            Where(what, x, y) + " " + names[static_cast<int>(b)] + ((s & ssDouble) ? " double" : ""));
    }
};

// A windowed one writes down the characters it receives as well.
class TWindowedRecorder : public TRecorder<TWinControl> {
public:
    using TRecorder::TRecorder;
    // Leaves key as it came. The cast to char keeps one byte, so the tests should type plain
    // ASCII; a zero would be logged as a NUL character, not as an empty text.
    void KeyPress(char32_t& key) override
    {
        Log.push_back(Name() + " key " + std::string(1, static_cast<char>(key)));
    }
};
using TWindowlessRecorder = TRecorder<TGraphicControl>;

struct FormMechanisms : StdCtrlsForm {
    // Makes a control, names it and, when a parent is given, moves it under that parent. The name
    // matters to the recorders, which begin each log entry with it. Without a parent the control
    // stays where Add put it.
    template <class T> T& Place(const char* name, TRect bounds, TWinControl* parent = nullptr)
    {
        T& c = Add<T>(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        c.SetName(name);
        if (parent)
            c.SetParent(parent);
        return c;
    }
    // Takes window coordinates, not those of a control, and converts the pixel so that it can be
    // compared with the cl constants.
    TColor At(int x, int y) const { return ColorOfPixel(backend.Pixel(Window(), x, y)); }
};

TEST_F(FormMechanisms, LeftReleaseEndsTheCaptureWhereverItHappens)
{
    // a covers x 10 to 59 and b covers x 100 to 149, both y 10 to 59, so the two never overlap and
    // each point in the cases lies in one of them or in neither.
    auto& a = Place<TWindowlessRecorder>("a", TRect::FromSize(10, 10, 50, 50));
    auto& b = Place<TWindowedRecorder>("b", TRect::FromSize(100, 10, 50, 50));
    Show();
    struct Case {
        TMouseButton button;
        TPoint release; // window coordinates; the press is at (20, 20), inside a
        std::vector<std::string> a, b;
    };
    using L = std::vector<std::string>;
    // Positions are logged relative to the control: a press at (20, 20) is 10,10 in a, a release
    // at (120, 20) is 110,10 in a but 20,10 in b, and one at (-50, 900) is -60,890 in a, since a
    // captured release keeps its true distance.
    const Case cases[] = {
        { TMouseButton::mbLeft, { 30, 30 }, L { "a down 10,10 left", "a up 20,20 left" },
            L { "b move 20,10" } },
        { TMouseButton::mbLeft, { 120, 20 }, L { "a down 10,10 left", "a up 110,10 left" },
            L { "b move 20,10" } },
        { TMouseButton::mbLeft, { -50, 900 }, L { "a down 10,10 left", "a up -60,890 left" },
            L { "b move 20,10" } },
        // Only the left button captures: the release goes to what is under the pointer.
        { TMouseButton::mbRight, { 120, 20 }, L { "a down 10,10 right" },
            L { "b up 20,10 right", "b move 20,10" } },
        { TMouseButton::mbMiddle, { 120, 20 }, L { "a down 10,10 middle" },
            L { "b up 20,10 middle", "b move 20,10" } },
    };
    for (const Case& c : cases) {
        // The last entry expected of a differs from case to case, so it names the case. The list
        // for a must therefore not be empty.
        SCOPED_TRACE(c.a.back());
        a.Log.clear();
        b.Log.clear();
        backend.MouseDown(Window(), c.button, 20, 20);
        backend.MouseUp(Window(), c.button, c.release.X, c.release.Y);
        backend.MouseMove(Window(), 120, 20); // over b: after the release, nothing holds the mouse
        app.ProcessMessages();
        EXPECT_EQ(a.Log, c.a);
        EXPECT_EQ(b.Log, c.b);
        // Zero means that no window holds the capture, which must also be so after the right and
        // middle buttons.
        EXPECT_EQ(backend.CaptureWindow(), 0);
    }
}

TEST_F(FormMechanisms, WindowedControlsPaintAndTakeTheMouseAboveWindowlessOnes)
{
    struct Case {
        bool windowlessFirst; // created, and so stacked, before the windowed one
        bool windowedVisible;
        TColor overlap; // the colour where the two meet
        const char* hit; // who gets a press there
    };
    // The first two cases differ only in creation order and expect the same result: order does not
    // decide between the two kinds. The third hides the windowed control to show that the
    // windowless one does lie beneath.
    const Case cases[] = {
        { true, true, clLime, "windowed" },
        { false, true, clLime, "windowed" },
        { false, false, clRed, "windowless" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.windowlessFirst ? "windowless first" : "windowed first")
            + (c.windowedVisible ? "" : ", windowed hidden"));
        // The rectangles share x 40 to 69 and y 20 to 49. The point (50, 30) checked below is
        // inside that part, while (15, 15) belongs to the left one alone.
        const TRect left = TRect::FromSize(10, 10, 60, 40), right = TRect::FromSize(40, 20, 60, 40);
        TPaintBox* windowless = nullptr;
        // The paint handler holds a reference to the local pointer and reads it at each paint, so
        // the control must be gone before this turn of the loop ends.
        const auto addWindowless = [&] {
            windowless = &Place<TPaintBox>("windowless", left);
            windowless->OnPaint = [&windowless](TObject*) {
                windowless->Canvas().Brush().SetColor(clRed);
                windowless->Canvas().FillRect(windowless->ClientRect());
            };
        };
        if (c.windowlessFirst)
            addWindowless();
        auto& windowed = Place<TWindowedRecorder>("windowed", right);
        windowed.SetColor(clLime);
        if (!c.windowlessFirst)
            addWindowless();
        int windowlessPresses = 0;
        // Counts only the presses that reach the windowless control; the counter starts again at
        // zero for each case.
        windowless->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++windowlessPresses; };
        windowed.SetVisible(c.windowedVisible);
        Show();
        form.Invalidate();
        app.ProcessMessages();

        EXPECT_EQ(At(50, 30), c.overlap);
        EXPECT_EQ(At(15, 15), clRed);
        backend.Click(Window(), TMouseButton::mbLeft, 50, 30);
        app.ProcessMessages();
        // The receiver is told from the windowless counter alone: exactly one press reads as
        // windowless, any other count as windowed.
        EXPECT_EQ(windowlessPresses == 1 ? "windowless" : "windowed", std::string(c.hit));

        // Both go before the next case, which makes its own pair under the same names and in its
        // own order. The handlers also refer to locals of this turn.
        delete windowless;
        delete &windowed;
    }
}

TEST_F(FormMechanisms, KeyPreviewDecidesWhetherTheFormSeesCharactersFirst)
{
    auto& focused = Place<TWindowedRecorder>("focused", TRect::FromSize(10, 10, 50, 20));
    Show();
    // Typed characters go to the focused control, so without this the recorder would have nothing
    // to log.
    focused.SetFocus();
    enum class TFormDoes { Nothing, Clears, Changes };
    struct Case {
        bool preview;
        TFormDoes does;
        bool formSees;
        std::vector<std::string> control;
    };
    using L = std::vector<std::string>;
    // With preview off the form's handler must not run at all, so what it would do to the key
    // makes no difference and the control logs the plain a.
    const Case cases[] = {
        { false, TFormDoes::Clears, false, L { "focused key a" } },
        { false, TFormDoes::Changes, false, L { "focused key a" } },
        { true, TFormDoes::Nothing, true, L { "focused key a" } },
        { true, TFormDoes::Clears, true, L {} },
        { true, TFormDoes::Changes, true, L { "focused key Z" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.preview) + " " + std::to_string(static_cast<int>(c.does)));
        focused.Log.clear();
        bool formSaw = false;
        form.SetKeyPreview(c.preview);
        // The key is passed by reference, and what the handler leaves in it is what the control
        // gets: zero stops the character, Z takes its place. The handler refers to locals of this
        // turn and is set anew for each case.
        form.OnKeyPress = [&](TObject*, char32_t& key) {
            formSaw = true;
            if (c.does == TFormDoes::Clears)
                key = 0;
            else if (c.does == TFormDoes::Changes)
                key = U'Z';
        };
        backend.Type(Window(), "a");
        app.ProcessMessages();
        EXPECT_EQ(formSaw, c.formSees);
        EXPECT_EQ(focused.Log, c.control);
    }
}

TEST_F(FormMechanisms, QuickPressesPairUpIntoDoubleClicks)
{
    auto& paired = Place<TWindowlessRecorder>("c", TRect::FromSize(10, 10, 50, 50));
    auto& single = Place<TWindowlessRecorder>("s", TRect::FromSize(100, 10, 50, 50));
    // Clears the one style bit and keeps the others. The complement is taken on an unsigned 32-bit
    // value.
    single.SetControlStyle(single.ControlStyle() & ~uint32_t { csDoubleClicks });
    Show();
    struct Case {
        TControl* target;
        int clicks; // the count the window system gives the press
        std::vector<std::string> log;
    };
    using L = std::vector<std::string>;
    // Even counts are the second press of a pair: they give a double click first and then a press
    // marked double. Odd counts give a plain press, so 1 to 5 run single, double, single, double,
    // single.
    const Case cases[] = {
        { &paired, 1, L { "c down 5,5 left" } }, { &paired, 2, L { "c dblclick", "c down 5,5 left double" } },
        { &paired, 3, L { "c down 5,5 left" } }, // a third quick press is a single one again
        { &paired, 4, L { "c dblclick", "c down 5,5 left double" } }, { &paired, 5, L { "c down 5,5 left" } },
        { &single, 2, L { "s down 5,5 left" } }, // a control that wants no double clicks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target->Name() + " " + std::to_string(c.clicks));
        paired.Log.clear();
        single.Log.clear();
        // The press lands 5 pixels inside the target on both axes, hence 5,5 in each log. The last
        // argument is the click count, handed over directly, so the test depends on no timing.
        backend.MouseDown(
            Window(), TMouseButton::mbLeft, c.target->Left() + 5, c.target->Top() + 5, 0, c.clicks);
        app.ProcessMessages();
        // Both targets in the table are windowless recorders, which is what makes this downcast
        // valid.
        EXPECT_EQ(static_cast<TWindowlessRecorder*>(c.target)->Log, c.log);
        // Released only after the log is compared, so no up entry is expected. It also ends the
        // capture before the next press.
        backend.MouseUp(Window(), TMouseButton::mbLeft, c.target->Left() + 5, c.target->Top() + 5);
        app.ProcessMessages();
    }
}

TEST_F(FormMechanisms, DrawingAtOnceAfterAMoveGoesToTheNewPlaceOnly)
{
    // The box lies in the panel and the button directly on the form, so moving the panel shifts
    // the box in the window but leaves the button under the click at (260, 180).
    auto& panel = Place<TWinControl>("panel", TRect::FromSize(0, 0, 300, 200));
    auto& box = Place<TPaintBox>("box", TRect::FromSize(10, 10, 20, 20), &panel);
    auto& button = Place<TButton>("button", TRect::FromSize(250, 170, 40, 20));
    Show();
    struct Case {
        const char* what;
        std::function<void()> move;
        TRect now; // the box's place in the window afterwards
    };
    // None of the new places overlaps the old one, x and y 10 to 29, so the blue there can survive
    // the move. In the last case the box keeps its own Left of 10 and the panel's 100 makes it
    // 110.
    const Case cases[] = {
        { "moved right", [&] { box.SetLeft(60); }, TRect::FromSize(60, 10, 20, 20) },
        { "moved and grown", [&] { box.SetBounds(10, 60, 30, 30); }, TRect::FromSize(10, 60, 30, 30) },
        { "its parent moved", [&] { panel.SetLeft(100); }, TRect::FromSize(110, 10, 20, 20) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the previous case moved, the box or its parent, and lets any pending repaint
        // finish before the old place is noted.
        panel.SetLeft(0);
        box.SetBounds(10, 10, 20, 20);
        app.ProcessMessages();
        const TRect before = box.WindowRect();
        std::vector<TColor> oldPlace, newPlace;
        // All drawing and reading happens inside the click handler, before control returns to the
        // message loop, so the pixels show what the canvas drew at once and not a later repaint.
        button.OnClick = [&](TObject*) {
            box.Canvas().Brush().SetColor(clBlue); // once before the move: the canvas knows the old place
            box.Canvas().FillRect(box.ClientRect());
            c.move();
            box.Canvas().Brush().SetColor(clRed);
            box.Canvas().FillRect(box.ClientRect());
            // Right and Bottom lie just outside the rectangle, so the last pixel is one less: for
            // the old place the corners read are (10, 10) and (29, 29).
            oldPlace = { At(before.Left, before.Top), At(before.Right - 1, before.Bottom - 1) };
            newPlace = { At(c.now.Left, c.now.Top), At(c.now.Right - 1, c.now.Bottom - 1) };
        };
        // Forgets earlier output, so that the rectangles looked at below come from this click.
        backend.ClearPresented(Window());
        backend.Click(Window(), TMouseButton::mbLeft, 260, 180);
        app.ProcessMessages();
        EXPECT_EQ(oldPlace, (std::vector<TColor> { clBlue, clBlue }));
        EXPECT_EQ(newPlace, (std::vector<TColor> { clRed, clRed }));
        // One presented rectangle must cover the whole new place; several that cover it only
        // together would not do.
        bool presented = false;
        for (const TRect& r : backend.PresentedRects(Window()))
            presented |= r.Contains(c.now);
        EXPECT_TRUE(presented);
    }
}

TEST_F(FormMechanisms, AFreedControlLeavesWhatWasBelowIt)
{
    struct Case {
        const char* what;
        std::function<TControl&()> make;
    };
    // The return type is spelled out because a lambda would otherwise return the control by value.
    // Either control covers x 40 to 69 and y 40 to 59, around the point (50, 50) that is read.
    const Case cases[] = {
        { "windowless",
            [&]() -> TControl& { return Place<TPaintBox>("gone", TRect::FromSize(40, 40, 30, 20)); } },
        { "windowed",
            [&]() -> TControl& { return Place<TButton>("gone", TRect::FromSize(40, 40, 30, 20)); } },
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TControl& control = c.make();
        control.SetColor(clRed);
        // A paint box gets its red from a handler that fills it, while the button is left to draw
        // itself.
        if (auto* box = dynamic_cast<TPaintBox*>(&control))
            box->OnPaint = [box](TObject*) {
                box->Canvas().Brush().SetColor(clRed);
                box->Canvas().FillRect(box->ClientRect());
            };
        app.ProcessMessages();
        // Makes sure the control really showed before it is freed; otherwise the last check would
        // pass with nothing ever drawn. It asks only for a difference from the form, since a
        // button's exact pixel is not the point.
        ASSERT_NE(At(50, 50), ColorToRGB(form.Color()));
        // The reference is dead after this call, so only the window's pixel is read from here on.
        TComponent::Free(&control);
        app.ProcessMessages();
        EXPECT_EQ(At(50, 50), ColorToRGB(form.Color()));
    }
}

// Ctrl with a letter is that letter's control character, from Ctrl+A (1) to Ctrl+Z (26); with
// Alt as well (AltGr) or on another key it is none.
TEST_F(FormMechanisms, CtrlWithALetterTypesItsControlCharacter)
{
    auto& focused = Place<TWindowedRecorder>("focused", TRect::FromSize(10, 10, 50, 20));
    Show();
    focused.SetFocus();
    std::vector<int> typed;
    // Lets the form take the character before the focused control does, so it can be recorded as a
    // number.
    form.SetKeyPreview(true);
    form.OnKeyPress = [&](TObject*, char32_t& key) {
        typed.push_back(static_cast<int>(key));
        key = 0; // the recorder would log it as text
    };
    const TShiftState ctrlAlt = ssCtrl | ssAlt;
    struct Case {
        TKey key;
        TShiftState shift;
        std::vector<int> typed;
    };
    // A letter's control character is its code less 64: A is 65 and gives 1, Z is 90 and gives 26.
    // The neighbours @ (64) and [ (91) would give 0 and 27 by the same sum, so they test both ends
    // of the range.
    const Case cases[] = {
        { TKey::A, ssCtrl, { 1 } }, { TKey::Z, ssCtrl, { 26 } }, { TKey::Z, ssCtrl | ssShift, { 26 } },
        { TKey::A, ctrlAlt, {} }, { static_cast<TKey>('@'), ssCtrl, {} }, // just before A
        { static_cast<TKey>('['), ssCtrl, {} }, // just after Z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        typed.clear();
        Key(c.key, c.shift);
        EXPECT_EQ(typed, c.typed);
    }
}

// Controls of the same tab order are visited in the order they were made: enough of them that
// a sort which does not keep that order shows it.
TEST_F(FormMechanisms, EqualTabOrdersGoInCreationOrder)
{
    std::vector<TWinControl*> made;
    for (int i = 0; i < 40; ++i) {
        auto& c = Place<TWindowedRecorder>("c", TRect::FromSize(10 + i * 12, 10, 10, 10));
        // Neighbours get different orders, 1, 2, 1, 2 and so on, so the sort has to move controls
        // past each other while keeping each group of twenty in sequence.
        c.SetTabOrder(1 + i % 2); // the odd ones after the even ones
        made.push_back(&c);
    }
    // Made last but with the lowest order, so it must come first: creation order counts only
    // between equals.
    auto& lead = Place<TWindowedRecorder>("lead", TRect::FromSize(10, 100, 50, 20));
    lead.SetTabOrder(0);
    Show();
    std::vector<TWinControl*> expected { &lead };
    // After lead come made[0], made[2] up to made[38], then made[1] up to made[39], 41 entries in
    // all. They are compared as pointers, since the forty share one name.
    for (const size_t parity : { size_t { 0 }, size_t { 1 } })
        for (size_t i = parity; i < made.size(); i += 2)
            expected.push_back(made[i]);
    EXPECT_TRUE(form.TabList() == expected);
}

// A focused control that is hidden or disabled gives up the focus, and a capture it holds.
TEST_F(FormMechanisms, HidingOrDisablingAFocusedControlLetsGoOfFocusAndCapture)
{
    auto& focused = Place<TWindowedRecorder>("focused", TRect::FromSize(10, 10, 50, 20));
    auto& other = Place<TWindowedRecorder>("other", TRect::FromSize(10, 40, 50, 20));
    Show();
    for (const bool hide : { true, false }) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        // Both are set back in each pass, because the first leaves the control hidden and it could
        // not be pressed in the second.
        focused.SetVisible(true);
        focused.SetEnabled(true);
        backend.MouseDown(Window(), TMouseButton::mbLeft, 20, 20); // focuses it and captures
        app.ProcessMessages();
        // These two must hold first, or the checks after the change would pass without anything
        // having been given up.
        ASSERT_EQ(form.ActiveControl(), &focused);
        ASSERT_EQ(backend.CaptureWindow(), Window());
        // The button is still down here, so the capture has to end through the change itself and
        // not through a release.
        hide ? focused.SetVisible(false) : focused.SetEnabled(false);
        app.ProcessMessages();
        EXPECT_NE(form.ActiveControl(), &focused);
        EXPECT_EQ(backend.CaptureWindow(), 0);
        focused.Log.clear();
        other.Log.clear();
        // With the capture gone, neither this release nor the typed character may reach the first
        // control, whose log was cleared just before.
        backend.MouseUp(Window(), TMouseButton::mbLeft, 20, 50); // over the other control
        backend.Type(Window(), "k");
        app.ProcessMessages();
        EXPECT_EQ(focused.Log, std::vector<std::string> {}) << "input still reached it";
        Key(TKey::Tab);
        EXPECT_EQ(form.ActiveControl(), &other) << "Tab goes on to the next control";
    }
}

} // namespace
