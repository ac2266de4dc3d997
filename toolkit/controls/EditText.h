#pragma once

#include <vorn/toolkit/base/Export.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The text of a one-line edit as code points, with the caret and the anchor at the other end of
/// the selection. Positions run from 0 to Length(), counting code points. No drawing, no window:
/// every edit the keys, the mouse and the clipboard make is a call here. The code points are held
/// with a gap where the latest edit was, so typing costs the same at any place in a long text.
class TEditText {
public:
    /// Whether a character may stand in a line of text: a scalar value that is no C0 or C1 control
    /// and no DEL.
    static bool IsLineCharacter(char32_t ch);
    /// What a paste of `clip` inserts: its first line, without control characters.
    static std::u32string PasteLine(std::u32string_view clip);

    /// The whole text, put together.
    std::u32string Text() const { return Substr(0, Length()); }
    size_t Length() const { return m_text.size() - GapLength(); }
    char32_t At(size_t pos) const { return pos < m_gapStart ? m_text[pos] : m_text[pos + GapLength()]; }
    /// `count` code points from `pos` (both clamped to the text).
    std::u32string Substr(size_t pos, size_t count) const;
    /// The text as UTF-8, encoded once after each change when it is asked for.
    const std::string& Utf8() const;

    size_t Caret() const { return m_caret; }
    size_t Anchor() const { return m_anchor; }
    size_t SelStart() const { return std::min(m_caret, m_anchor); }
    size_t SelEnd() const { return std::max(m_caret, m_anchor); }
    bool HasSelection() const { return m_caret != m_anchor; }
    std::u32string Selection() const { return Substr(SelStart(), SelEnd() - SelStart()); }

    /// Replaces the whole text with nothing selected and the caret at the start; false, and
    /// nothing moves, when the text is the same already.
    bool SetText(std::u32string text);
    /// Puts the caret at `to` (clamped to the text); `extend` keeps the anchor, so the selection
    /// runs from it to the caret, otherwise nothing is selected.
    void MoveCaret(size_t to, bool extend);
    /// Selects from `anchor` to `caret` (both clamped to the text).
    void Select(size_t anchor, size_t caret);
    void SelectAll() { Select(0, Length()); }
    /// Replaces the selection with `with` and puts the caret after it, nothing selected. True when
    /// the text changed; replacing a selection by the same text only collapses the selection.
    bool ReplaceSelection(std::u32string_view with);
    /// Backspace: deletes the selection, or else the code point before the caret.
    bool DeleteBackward();
    /// Delete: deletes the selection, or else the code point after the caret.
    bool DeleteForward();

    /// One change of the text: at code point At, Removed (UTF-8) gave way to Inserted.
    struct TChange {
        size_t At = 0;
        std::string Removed;
        std::string Inserted;
    };
    /// A number that grows by one with every change of the text.
    uint64_t Version() const { return m_version; }
    /// The changes from version `since` to now, in order; false when they are no longer known
    /// (more than the last few), and `into` is left empty.
    bool ChangesSince(uint64_t since, std::vector<TChange>& into) const;

    /// The start of the word at or before `from`, passing blanks first: where Ctrl+Left goes.
    size_t WordLeft(size_t from) const;
    /// The start of the next word after `from`, passing the rest of this one and the blanks after
    /// it: where Ctrl+Right goes.
    size_t WordRight(size_t from) const;
    /// The run of word characters, blanks or punctuation that holds the code point at `at`, as
    /// [first, last): what a double click selects. Empty at or past the end.
    std::pair<size_t, size_t> RunAt(size_t at) const;

private:
    void Changed() { m_utf8Stale = true; }
    /// Counts a change and keeps it with the last few.
    void Record(TChange change);
    /// Keeps Utf8()'s answer for [lo, lo + count) replaced by `with` where the bytes of the text
    /// before lo are found without counting (no code point of the text takes more than one).
    void Utf8Replaced(size_t lo, size_t count, std::u32string_view with);
    size_t GapLength() const { return m_gapEnd - m_gapStart; }
    /// Moves the gap to `pos` and makes it at least `room` long.
    void GapTo(size_t pos, size_t room);

    // The text before the gap, the gap [m_gapStart, m_gapEnd) of unused code points, the rest.
    std::u32string m_text;
    size_t m_gapStart = 0, m_gapEnd = 0;
    size_t m_caret = 0; // where typing goes
    size_t m_anchor = 0; // the other end of the selection
    size_t m_wide = 0; // code points that take more than one byte in UTF-8
    mutable std::string m_utf8; // Utf8()'s answer, encoded from m_text on demand
    mutable bool m_utf8Stale = false;
    uint64_t m_version = 0;
    std::vector<TChange> m_changes; // the last few, the latest last: m_version's is m_changes.back()
    size_t m_changeBytes = 0; // the text they hold
};

} // namespace vorn
VORN_EXPORTS_END
