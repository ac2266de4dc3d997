// The edit's text model on its own: edits, caret and selection, word moves, what a paste inserts.

#include <vorn/toolkit/controls/EditText.h>
#include <vorn/toolkit/text/Utf8.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vorn;

namespace {

// The text goes in first because setting a new one puts the caret at the start, which would undo
// the selection. The caret may lie before the anchor, as in a selection made leftwards.
TEditText Text(std::u32string text, size_t anchor, size_t caret)
{
    TEditText t;
    t.SetText(std::move(text));
    t.Select(anchor, caret);
    return t;
}

// The returned flag speaks of the text alone: replacing "b" with "b" reports no change, yet still
// collapses the selection to its end.
TEST(EditText, EditsMoveTheCaretAndTellWhetherTheTextChanged)
{
    struct Case {
        std::u32string text;
        size_t anchor, caret;
        std::function<bool(TEditText&)> edit;
        std::u32string after;
        size_t anchorAfter, caretAfter;
        bool changed;
        const char* what;
    };
    // The lambdas keep their own copy of the string, since they run only after the table is built
    // and the argument is gone.
    const auto insert
        = [](std::u32string with) { return [with](TEditText& t) { return t.ReplaceSelection(with); }; };
    const auto backward = [](TEditText& t) { return t.DeleteBackward(); };
    const auto forward = [](TEditText& t) { return t.DeleteForward(); };
    // A move never changes the text, so the lambda itself answers false to fit the table's
    // signature.
    const auto move = [](size_t to, bool extend) {
        return [=](TEditText& t) {
            t.MoveCaret(to, extend);
            return false;
        };
    };
    const auto set = [](std::u32string text) { return [text](TEditText& t) { return t.SetText(text); }; };
    // Positions count code points: inserting an emoji and an é at 2 leaves the caret at 4, where
    // UTF-8 bytes would give 8. In the leftward selection from 3 to 1, "bc" is replaced and the
    // caret lands at 2, after the Z.
    const Case cases[] = {
        { U"abc", 1, 1, insert(U"X"), U"aXbc", 2, 2, true, "typing at the caret" },
        { U"abcd", 3, 1, insert(U"Z"), U"aZd", 2, 2, true, "typing over a selection made leftwards" },
        { U"abc", 1, 2, insert(U"b"), U"abc", 2, 2, false, "the same text over the selection" },
        { U"abc", 2, 2, insert(U""), U"abc", 2, 2, false, "nothing over nothing" },
        { U"abc", 2, 2, insert(U"\U0001F600é"), U"ab\U0001F600éc", 4, 4, true, "code points, not bytes" },
        { U"abc", 0, 0, backward, U"abc", 0, 0, false, "Backspace at the start" },
        { U"abc", 2, 2, backward, U"ac", 1, 1, true, "Backspace deletes before the caret" },
        { U"a\U0001F600b", 2, 2, backward, U"ab", 1, 1, true, "Backspace takes a whole code point" },
        { U"abcd", 1, 3, backward, U"ad", 1, 1, true, "Backspace deletes only the selection" },
        { U"abc", 3, 3, forward, U"abc", 3, 3, false, "Delete at the end" },
        { U"abc", 1, 1, forward, U"ac", 1, 1, true, "Delete deletes after the caret" },
        { U"abcd", 3, 1, forward, U"ad", 1, 1, true, "Delete deletes only the selection" },
        { U"abc", 1, 1, move(99, false), U"abc", 3, 3, false, "a move past the end stops there" },
        { U"abc", 1, 1, move(3, true), U"abc", 1, 3, false, "an extending move keeps the anchor" },
        { U"abc", 0, 3, move(2, false), U"abc", 2, 2, false, "a plain move drops the selection" },
        { U"abc", 1, 2, set(U"abc"), U"abc", 1, 2, false, "the same text again moves nothing" },
        { U"abc", 1, 2, set(U"xy"), U"xy", 0, 0, true, "a new text puts the caret at the start" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEditText t = Text(c.text, c.anchor, c.caret);
        ASSERT_EQ(t.Utf8(), ToUtf8(c.text)); // read before the edit, so a stale answer would show
        EXPECT_EQ(c.edit(t), c.changed);
        EXPECT_EQ(t.Text(), c.after);
        EXPECT_EQ(t.Utf8(), ToUtf8(c.after));
        EXPECT_EQ(t.Anchor(), c.anchorAfter);
        EXPECT_EQ(t.Caret(), c.caretAfter);
    }
}

// The text is held around a gap that follows the edits: edits hopping back and forth over a text
// that outgrows its room, and reads across the gap, give what one plain string would hold.
TEST(EditText, EditsAnywhereReadBackAsOnePlainString)
{
    TEditText t;
    std::u32string plain(300, U'a');
    // Cycling through the alphabet makes a shifted or misplaced piece visible, which a run of
    // equal letters would hide.
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = U'a' + static_cast<char32_t>(i % 26);
    t.SetText(plain);
    struct Step {
        size_t anchor, caret;
        std::u32string with;
    };
    // The steps build on each other: the length goes from 300 to 302, 502, 502, 472, 453, 456 and
    // finally 457.
    const Step steps[] = {
        { 150, 150, U"XY" }, // into the middle
        { 0, 0, std::u32string(200, U'\U0001F600') }, // at the start, more than the room left
        { 500, 500, U"" }, // nothing at the end
        { 10, 40, U"" }, // a selection deleted before the gap
        { 400, 380, U"Z" }, // a leftward selection replaced after it
        { 471, 471, U"end" }, // the very end
        { 5, 5, U"é" }, // back near the start
    };
    for (const Step& step : steps) {
        t.Select(step.anchor, step.caret);
        // The range is read back from the model because Select may have limited it: position 471
        // comes when only 453 code points are left, and replace on the plain string would throw
        // for a start past its end. It must also be taken before the edit, which collapses the
        // selection.
        const size_t lo = std::min(t.Anchor(), t.Caret()), hi = std::max(t.Anchor(), t.Caret());
        t.ReplaceSelection(step.with);
        plain.replace(lo, hi - lo, step.with);
        SCOPED_TRACE(ToUtf8(step.with));
        ASSERT_EQ(t.Length(), plain.size());
        EXPECT_EQ(t.Text(), plain);
        EXPECT_EQ(t.Utf8(), ToUtf8(plain));
        EXPECT_EQ(t.Caret(), lo + step.with.size());
        // Short windows taken every 37 positions sample the whole text, wherever the last edit
        // left the gap.
        for (size_t at = 0; at + 7 <= plain.size(); at += 37)
            EXPECT_EQ(t.Substr(at, 7), plain.substr(at, 7)) << "at " << at;
        // Reads the code point before the caret, or the first one if the caret is at 0. Reading at
        // the caret itself would run past the text after the sixth step, where caret and length
        // are both 456.
        EXPECT_EQ(t.At(t.Caret() - (t.Caret() > 0)), plain[t.Caret() - (t.Caret() > 0)]);
    }
    // A count reaching past the end is cut to what is there, here two code points.
    EXPECT_EQ(t.Substr(plain.size() - 2, 99), plain.substr(plain.size() - 2));
    t.Select(2, 6);
    EXPECT_EQ(t.Selection(), plain.substr(2, 4));
}

// Moving right passes the run under the position and then any blanks, so 0 goes to 4 in "one two,
// three". Moving left passes blanks first and then a run, so 9 skips the blank at 8 and stops at
// the comma, 7.
TEST(EditText, WordMovesAndTheRunADoubleClickSelects)
{
    struct Case {
        std::u32string text;
        size_t from;
        size_t left, right; // WordLeft(from), WordRight(from)
        // The last position is exclusive, so an equal pair such as 14, 14 means there is no run.
        size_t runFirst, runLast; // RunAt(from)
        const char* what;
    };
    const Case cases[] = {
        { U"one two, three", 0, 0, 4, 0, 3, "from the start" },
        { U"one two, three", 4, 0, 7, 4, 7, "at the start of a word" },
        { U"one two, three", 7, 4, 9, 7, 8, "the comma is a word of its own" },
        { U"one two, three", 9, 7, 14, 9, 14, "blanks are passed on the way left" },
        { U"one two, three", 14, 9, 14, 14, 14, "at the end: no run" },
        { U"one two, three", 2, 0, 4, 0, 3, "inside a word" },
        { U"  lead", 2, 0, 6, 2, 6, "only blanks before" },
        { U"  lead", 1, 0, 2, 0, 2, "inside the blanks" },
        { U"a_é9-x", 0, 0, 4, 0, 4, "underscores, digits and letters past ASCII make words" },
        { U"x\u00A0\u3000y", 3, 0, 4, 3, 4, "no-break and ideographic spaces are blanks" },
        { U"", 0, 0, 0, 0, 0, "empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TEditText t = Text(c.text, 0, 0);
        EXPECT_EQ(t.WordLeft(c.from), c.left);
        EXPECT_EQ(t.WordRight(c.from), c.right);
        EXPECT_EQ(t.RunAt(c.from), std::make_pair(c.runFirst, c.runLast));
    }
}

// The line is cut at the first carriage return or line feed, and control characters are dropped
// from what remains. An empty first line yields nothing; the second line is not tried instead.
TEST(EditText, APasteInsertsTheFirstLineWithoutControlCharacters)
{
    struct Case {
        std::u32string clip, line;
        const char* what;
    };
    // U+0085 is dropped like the other C1 controls but does not end the line, so the text after it
    // is kept. U+00A0 lies just past that range and stays.
    const Case cases[] = {
        { U"x\ty\x7Fz\r\nsecond line", U"xyz", "first line, tab and DEL left out" },
        { U"\nsecond line", U"", "an empty first line is nothing to paste" },
        { U"\rrest", U"", "a carriage return ends the line too" },
        { U"a\u0085b\u009Fc", U"abc", "C1 controls are left out" },
        { U"\u00A0é\U0001F600", U"\u00A0é\U0001F600", "everything else stays" },
        { U"", U"", "an empty clipboard" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TEditText::PasteLine(c.clip), c.line);
    }
    // The first surrogate and the number just above the last code point, 0x10FFFF, are no
    // characters at all. They are given as plain numbers because a character literal cannot name
    // them.
    EXPECT_FALSE(TEditText::IsLineCharacter(0xD800));
    EXPECT_FALSE(TEditText::IsLineCharacter(0x110000));
    EXPECT_TRUE(TEditText::IsLineCharacter(U' '));
}

} // namespace
