// What a user can throw at the main window: a mebibyte of text in a field, Enter held down, the window
// squeezed to one pixel and back, a release far outside the window. Each test asserts what the program
// does afterwards; none measures time.

#include "tests/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Feeds the main window extreme text, key repeats, sizes, positions and wheel counts, then checks
// its settings, its pixels and whether it still answers. The BadInput fixture supplies the common
// steps: pasting into a field, taking a snapshot of the picker's settings, and clicking a cell to
// see its colour arrive in the swatch. Every test ends with such a click, so a window that
// survives but no longer reacts fails too. Resizes are followed by ProcessMessages before their
// result is read.
constexpr size_t kMiB = size_t { 1 } << 20;

struct BadInput : MainWindow {
    // Focuses a field and replaces its text with the clipboard's, as Ctrl+A and Ctrl+V do.
    void PasteInto(TEdit* edit, const std::string& text)
    {
        // The click has to come first: the keys below go to whichever control has the focus.
        ClickOn(edit);
        backend.SetClipboardText(text);
        Key(TKey::A, ssCtrl);
        Key(TKey::V, ssCtrl);
    }
    // The settings a field can change, to see that one did not.
    struct TSettings {
        uint8_t Csquare, border;
        int32_t light, dark;
        int Width, Height;
        friend bool operator==(const TSettings&, const TSettings&) = default;
    };
    // Taken before and after an entry; the defaulted comparison covers every field, so a value
    // landing in the wrong setting shows up as well.
    static TSettings Settings()
    {
        return { Picker->Csquare(), Picker->border(), Picker->borderlight(), Picker->borderdark(),
            Picker->Width(), Picker->Height() };
    }
    // The program still answers: a click on a cell shows its colour in the swatch.
    void ExpectAClickOnACellSelects(int cell)
    {
        // The position comes from the picker's present grid, so the click still hits the cell
        // after a test has changed the cell size.
        const TCellInfo info = GetCell(Picker->Grid(), static_cast<uint16_t>(cell));
        const TPoint p = Picker->WindowOrigin();
        Click(p.X + info.X + 3, p.Y + info.Y + 3);
        EXPECT_EQ(SelectedColor, info.Color);
        const TRect swatch = Form1->PaintBox1->WindowRect();
        // The swatch has a black line one pixel wide around it, and Right and Bottom lie just past
        // it. For a swatch from 392 to 641 the colour therefore runs from x = 393 to 639, which is
        // Right - 2.
        EXPECT_EQ(At(swatch.Left + 1, swatch.Top + 1), info.Color);
        EXPECT_EQ(At(swatch.Right - 2, swatch.Bottom - 2), info.Color);
        EXPECT_EQ(At(swatch.Left, swatch.Top), clBlack);
    }
};

TEST_F(BadInput, PastedMebibyteIsKeptAndAppliedOnlyWhenItConverts)
{
    struct Case {
        std::string text;
        uint8_t Csquare; // after Enter
        const char* what;
    };
    // Each text is exactly kMiB long, prefix or suffix included, so one size check serves them
    // all. The first three leave the 10 set beforehand; the last converts to 3, which the picker
    // takes as 5.
    const Case cases[] = {
        { std::string(kMiB, '7'), 10, "a mebibyte of digits: far past 32 bits" },
        { std::string(kMiB - 3, '0') + "$1F", 10, "hexadecimal after leading zeros: not a number" },
        { std::string(kMiB / 2, '-') + std::string(kMiB / 2, '5'), 10, "signs upon signs" },
        { std::string(kMiB - 1, ' ') + "3", 5, "a 3 after a mebibyte of spaces converts" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to 10 for each case, and before the snapshot, so that an unchanged 10 is told apart
        // from the 5 of a text that converts.
        Picker->SetCsquare(10);
        const TSettings before = Settings();
        PasteInto(Form1->Edit4, c.text);
        EXPECT_EQ(Form1->Edit4->Text().size(), kMiB);
        // EXPECT_TRUE rather than EXPECT_EQ, which would print both texts, a mebibyte each, on a
        // failure.
        EXPECT_TRUE(Form1->Edit4->Text() == c.text);
        Key(TKey::Return);
        EXPECT_EQ(Picker->Csquare(), c.Csquare);
        // A text that converts is meant to change the settings, so the snapshot is compared only
        // for the others.
        if (c.Csquare == before.Csquare) {
            EXPECT_EQ(Settings(), before);
        }
        EXPECT_TRUE(Form1->Edit4->Text() == c.text); // the field keeps what was pasted
        ExpectAClickOnACellSelects(100);
    }
}

TEST_F(BadInput, TypingOntoAMebibyteAddsEachCharacter)
{
    const TSettings before = Settings();
    PasteInto(Form1->Edit1, std::string(kMiB, '9'));
    Key(TKey::End);
    backend.Type(window, "12");
    app->ProcessMessages();
    EXPECT_EQ(Form1->Edit1->Text(), std::string(kMiB, '9') + "12");
    // At the front, the space goes in and Back takes it out again; Delete then removes the first
    // 9. That leaves kMiB - 1 nines, with the 12 still at the end.
    Key(TKey::Home);
    backend.Type(window, " ");
    Key(TKey::Back);
    Key(TKey::Delete);
    EXPECT_EQ(Form1->Edit1->Text(), std::string(kMiB - 1, '9') + "12");
    Key(TKey::Return);
    EXPECT_EQ(Settings(), before);
    ExpectAClickOnACellSelects(7);
}

TEST_F(BadInput, TypingAMebibyteOneCharacterAtATime)
{
    ClickOn(Form1->Edit1);
    // With everything selected, the first character typed replaces the old text; otherwise the
    // final length would be more than kMiB.
    Key(TKey::A, ssCtrl);
    // The digits run from 1 to 9 and never include 0, so the number has no leading zeros and is
    // far too large to convert; the border keeps its 4.
    for (size_t i = 0; i < kMiB; ++i)
        backend.Type(window, std::u32string(1, U'1' + static_cast<char32_t>(i % 9)));
    app->ProcessMessages();
    EXPECT_EQ(Form1->Edit1->Text().size(), kMiB);
    Key(TKey::Return);
    EXPECT_EQ(Picker->border(), 4);
    ExpectAClickOnACellSelects(7);
}

TEST_F(BadInput, EnterHeldDownAppliesTheFieldEachTimeAndStaysConsistent)
{
    // 3 is applied as 5, so the height below must come to 5 * 8 + 9 = 49 however often Enter
    // repeats.
    PasteInto(Form1->Edit4, "3");
    for (int i = 0; i < 1000; ++i)
        backend.Key(window, TKey::Return, 0, true);
    app->ProcessMessages();
    EXPECT_EQ(Picker->Csquare(), 5);
    EXPECT_EQ(
        (TSize { Picker->Width(), Picker->Height() }), (TSize { GridSize(Picker->Grid()).Width, 5 * 8 + 9 }));
    EXPECT_EQ(Form1->Edit4->Text(), "3"); // Enter is no text, and the field is not rewritten
    // Nothing may be left waiting to be painted, or the pixel checks that follow would look at an
    // unfinished picture.
    EXPECT_FALSE(Form1->HasUpdateRegion());
    EXPECT_EQ(WrongPickerPixels(), 0);
    // The old, larger picture is gone: the window's background shows where it was.
    EXPECT_EQ(At(10 + 648, 10 + 88), ColorToRGB(clBtnFace));

    // A colour field redraws the picker at once on every repeat.
    PasteInto(Form1->Edit2, "$ff");
    for (int i = 0; i < 1000; ++i)
        backend.Key(window, TKey::Return, 0, true);
    app->ProcessMessages();
    EXPECT_EQ(Picker->borderlight(), 0x0000FF);
    EXPECT_EQ(WrongPickerPixels(), 0);
    ExpectAClickOnACellSelects(511);
}

TEST_F(BadInput, WindowSqueezedToOnePixelAndBackRepaintsEverything)
{
    // Selects a colour first, so that the swatch has something to lose: the loop expects this same
    // colour after every squeeze.
    ExpectAClickOnACellSelects(3);
    for (const TSize squeezed :
        { TSize { 1, 1 }, TSize { 0, 0 }, TSize { 1, 725 }, TSize { 700, 1 }, TSize { 100, 60 } }) {
        SCOPED_TRACE(std::to_string(squeezed.Width) + " x " + std::to_string(squeezed.Height));
        backend.Resize(window, squeezed.Width, squeezed.Height);
        app->ProcessMessages();
        // A side of 0 is taken as 1, so 0 x 0 gives a client area of 1 x 1.
        EXPECT_EQ(backend.ClientSize(window),
            (TSize { std::max(1, squeezed.Width), std::max(1, squeezed.Height) }));
        backend.Resize(window, 700, 725);
        app->ProcessMessages();
        // A small window may scroll; back at full size the offset must be zero again, or the fixed
        // swatch position below would not hold.
        EXPECT_EQ(Form1->ScrollPos(), TPoint {});
        EXPECT_EQ(WrongPickerPixels(), 0);
        const TRect swatch = Form1->PaintBox1->WindowRect();
        EXPECT_EQ(swatch, TRect::FromSize(392, 512, 249, 65));
        EXPECT_EQ(At(swatch.Left + 1, swatch.Top + 1), SelectedColor);
        EXPECT_EQ(At(swatch.Left, swatch.Top), clBlack);
    }
    ExpectAClickOnACellSelects(200);
}

// A size past the longest side the layer draws is taken at that side, and said once.
TEST_F(BadInput, WindowLargerThanTheBoundIsDrawnUpToItAndSaidOnce)
{
    // Capturing starts before the first oversized resize, since that is the one expected to write
    // the message.
    testing::internal::CaptureStderr();
    for (const TSize huge :
        { TSize { 65535, 65535 }, TSize { 40000, 100 }, TSize { 700, kMaxClientSide + 1 } }) {
        backend.Resize(window, huge.Width, huge.Height);
        app->ProcessMessages();
        // Each side is bounded by itself: 40000 x 100 becomes 8192 x 100, and 700 x 8193 becomes
        // 700 x 8192.
        EXPECT_EQ(backend.ClientSize(window),
            (TSize { std::min(huge.Width, kMaxClientSide), std::min(huge.Height, kMaxClientSide) }));
    }
    backend.Resize(window, 700, 725);
    app->ProcessMessages();
    const std::string said = testing::internal::GetCapturedStderr();
    // Only the end of the line is compared, which leaves open what stands before the colon. The
    // single line break proves that the two later sizes added no message.
    EXPECT_TRUE(said.ends_with(": a window of 65535 x 65535 pixels is drawn at 8192 x 8192 only\n")
        && std::count(said.begin(), said.end(), '\n') == 1)
        << said;
    EXPECT_EQ(WrongPickerPixels(), 0);
    ExpectAClickOnACellSelects(7);
}

TEST_F(BadInput, ReleaseFarOutsideTheWindowSelectsNothing)
{
    const TPoint cell { 10 + 15, 10 + 5 }; // cell 1
    // Taking even the picker's offset of 10 from INT_MIN leaves the range of int. The last point
    // keeps the row of the press, so only its x is far away.
    for (const TPoint far :
        { TPoint { INT_MIN, INT_MIN }, TPoint { INT_MAX, INT_MAX }, TPoint { INT_MIN, 15 } }) {
        SCOPED_TRACE(std::to_string(far.X) + ", " + std::to_string(far.Y));
        backend.MouseDown(window, TMouseButton::mbLeft, cell.X, cell.Y);
        backend.MouseMove(window, far.X, far.Y);
        backend.MouseUp(window, TMouseButton::mbLeft, far.X, far.Y);
        app->ProcessMessages();
        // The press was on a cell, but the release was not, so the colour stays as it was; the
        // mouse capture must be gone all the same.
        EXPECT_EQ(SelectedColor, 0x808080);
        EXPECT_EQ(backend.CaptureWindow(), 0);
    }
    ExpectAClickOnACellSelects(1);
}

} // namespace

TEST_F(BadInput, ExtremeBoundsAndWheelCountsDoNotOverflow)
{
    enum class TField { Left, Top, Width, Height, All };
    struct Case {
        TControl* control;
        TField field;
        int value;
    };
    std::vector<Case> cases;
    // Three controls, five fields and four values make 60 cases, the form itself among them. With
    // all four bounds at INT_MAX, left plus width no longer fits an int.
    for (TControl* control : std::initializer_list<TControl*> { Form1->Edit1, Form1->PaintBox1, Form1 })
        for (const TField field : { TField::Left, TField::Top, TField::Width, TField::Height, TField::All })
            for (const int value : { INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1 })
                cases.push_back({ control, field, value });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name() + " field " + std::to_string(static_cast<int>(c.field)) + " = "
            + std::to_string(c.value));
        // Kept so that each case starts from the same layout and the damage of one does not reach
        // the next.
        const TRect before = c.control->BoundsRect();
        switch (c.field) {
        case TField::Left:
            c.control->SetLeft(c.value);
            break;
        case TField::Top:
            c.control->SetTop(c.value);
            break;
        case TField::Width:
            c.control->SetWidth(c.value);
            break;
        case TField::Height:
            c.control->SetHeight(c.value);
            break;
        case TField::All:
            c.control->SetBounds(c.value, c.value, c.value, c.value);
            break;
        }
        app->ProcessMessages();
        // The window and the control still take input, wherever the control went.
        for (const int notches : { INT_MAX, INT_MIN, 1 }) {
            // INT_MIN has no positive counterpart in an int, and either extreme multiplied by a
            // scroll step overflows one. Shift sends the same counts a second way.
            Wheel(notches);
            Wheel(notches, ssShift);
        }
        Key(TKey::Tab);
        Click(c.control->Left(), c.control->Top());
        c.control->Invalidate();
        c.control->SetBounds(before.Left, before.Top, before.Width(), before.Height());
        // The form is one of the controls, so the window is put back to its usual size as well
        // before bounds and scroll offset are compared.
        Resize(700, 725);
        app->ProcessMessages();
        EXPECT_EQ(c.control->BoundsRect(), before);
        EXPECT_EQ(Form1->ScrollPos(), (TPoint { 0, 0 }));
    }
    EXPECT_EQ(WrongPickerPixels(), 0);
    ExpectAClickOnACellSelects(9);
}
