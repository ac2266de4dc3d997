/*
 * Keeps one line of text as code points in a gap buffer, together with a caret, an anchor, a UTF-8
 * copy and a short log of changes. Positions are logical and skip the gap, so a read beyond it
 * shifts by the gap's length. Typing, deleting and pasting end in ReplaceSelection, which logs the
 * change and updates the UTF-8 copy while the old text is still readable, and then moves the gap
 * and fills it. SetText swaps the whole buffer but logs in the same way, so a reader can catch up
 * by version number.
 */
#include <vorn/toolkit/controls/EditText.h>

#include <vorn/toolkit/text/Utf8.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vorn {

namespace {

enum class TCharClass { Blank, Word, Punctuation };

TCharClass ClassOf(char32_t ch)
{
    if (ch == U' ' || ch == U'\t' || ch == 0xA0 || ch == 0x3000)
        return TCharClass::Blank;
    // From 0x80 up, whatever is not one of the two wide blanks counts as a word character, so
    // accented letters do not split a word.
    if ((ch >= U'0' && ch <= U'9') || (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z') || ch == U'_'
        || ch >= 0x80)
        return TCharClass::Word;
    return TCharClass::Punctuation;
}

} // namespace

bool TEditText::IsLineCharacter(char32_t ch)
{
    return IsScalarValue(ch) && ch >= 0x20 && !(ch >= 0x7F && ch < 0xA0);
}

std::u32string TEditText::PasteLine(std::u32string_view clip)
{
    std::u32string line;
    for (const char32_t ch : clip) {
        // A clip that starts with a line break gives an empty line. Tabs are dropped, not turned
        // into blanks: "a", tab, "b" becomes "ab".
        if (ch == U'\r' || ch == U'\n')
            break;
        if (IsLineCharacter(ch))
            line += ch;
    }
    return line;
}

const std::string& TEditText::Utf8() const
{
    if (m_utf8Stale) {
        const std::u32string_view all(m_text);
        m_utf8 = ToUtf8(all.substr(0, m_gapStart));
        m_utf8 += ToUtf8(all.substr(m_gapEnd));
        m_utf8Stale = false;
    }
    return m_utf8;
}

std::u32string TEditText::Substr(size_t pos, size_t count) const
{
    pos = std::min(pos, Length());
    count = std::min(count, Length() - pos);
    const std::u32string_view all(m_text);
    std::u32string part;
    part.reserve(count);
    if (pos < m_gapStart)
        part += all.substr(pos, std::min(count, m_gapStart - pos));
    // With the gap at 3..10, asking for 4 from position 2 takes one code point before the gap,
    // then three from index 10.
    if (pos + count > m_gapStart) {
        const size_t from = std::max(pos, m_gapStart);
        part += all.substr(from + GapLength(), pos + count - from);
    }
    return part;
}

void TEditText::GapTo(size_t pos, size_t room)
{
    // The new gap is larger than the old one, so the tail moves right, perhaps over itself, and
    // must be copied from its end. At 1600 code points the gap becomes at least 164.
    if (GapLength() < room) {
        // Grown by a share of the text, so a run of typing reallocates rarely.
        const size_t gap = std::max(room, Length() / 16 + 64);
        const size_t tail = m_text.size() - m_gapEnd;
        m_text.resize(m_gapStart + gap + tail);
        std::copy_backward(m_text.begin() + static_cast<std::ptrdiff_t>(m_gapEnd),
            m_text.begin() + static_cast<std::ptrdiff_t>(m_gapEnd + tail), m_text.end());
        m_gapEnd = m_gapStart + gap;
    }
    auto* data = m_text.data();
    // The code points between the target and the gap cross to its other side. They may outnumber
    // the gap's places, hence memmove.
    if (pos < m_gapStart) {
        const size_t n = m_gapStart - pos;
        std::memmove(data + m_gapEnd - n, data + pos, n * sizeof(char32_t));
        m_gapStart -= n;
        m_gapEnd -= n;
    } else if (pos > m_gapStart) {
        const size_t n = pos - m_gapStart;
        std::memmove(data + m_gapStart, data + m_gapEnd, n * sizeof(char32_t));
        m_gapStart += n;
        m_gapEnd += n;
    }
}

// Must run before the buffer changes, because At still has to return the code points being
// replaced.
void TEditText::Utf8Replaced(size_t lo, size_t count, std::u32string_view with)
{
    size_t wideGone = 0, wideNew = 0;
    for (size_t i = 0; i < count; ++i)
        wideGone += At(lo + i) >= 0x80;
    for (const char32_t ch : with)
        wideNew += ch >= 0x80;
    const size_t wideWas = std::exchange(m_wide, m_wide - wideGone + wideNew);
    // Only in a text of one-byte code points are the byte offsets known without counting.
    if (m_utf8Stale || wideWas > 0) {
        Changed();
        return;
    }
    // Replacing "b" in "abc" with U+00E9 is still patched here, as the old text was one byte each;
    // the next edit finds m_wide at 1 and takes the other way.
    m_utf8.replace(lo, count, ToUtf8(with));
}

bool TEditText::SetText(std::u32string text)
{
    if (text.size() == Length() && Substr(0, Length()) == text)
        return false;
    // Logged before the move below, while both the old and the new text exist.
    Record({ 0, ToUtf8(Substr(0, Length())), ToUtf8(text) });
    m_wide = static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char32_t ch) { return ch >= 0x80; }));
    m_text = std::move(text);
    m_gapStart = m_gapEnd = m_text.size();
    m_caret = m_anchor = 0;
    Changed();
    return true;
}

void TEditText::Record(TChange change)
{
    // Enough for the changes of one round of the message loop, which is how far back a reader
    // of the text looks; older ones are let go, and a long one soon.
    constexpr size_t kKept = 64, kKeptBytes = size_t(1) << 16;
    m_changeBytes += change.Removed.size() + change.Inserted.size();
    m_changes.push_back(std::move(change));
    // The newest change stays even if it alone exceeds the byte limit.
    while (m_changes.size() > 1 && (m_changes.size() > kKept || m_changeBytes > kKeptBytes)) {
        m_changeBytes -= m_changes.front().Removed.size() + m_changes.front().Inserted.size();
        m_changes.erase(m_changes.begin());
    }
    ++m_version;
}

bool TEditText::ChangesSince(uint64_t since, std::vector<TChange>& into) const
{
    into.clear();
    // The first test keeps the unsigned subtraction from wrapping. With version 70 and 64 changes
    // kept, 6 is the oldest version answered; the current version gives an empty list and true.
    if (since > m_version || m_version - since > m_changes.size())
        return false;
    into.assign(m_changes.end() - static_cast<std::ptrdiff_t>(m_version - since), m_changes.end());
    return true;
}

void TEditText::MoveCaret(size_t to, bool extend)
{
    m_caret = std::min(to, Length());
    if (!extend)
        m_anchor = m_caret;
}

void TEditText::Select(size_t anchor, size_t caret)
{
    m_anchor = std::min(anchor, Length());
    m_caret = std::min(caret, Length());
}

bool TEditText::ReplaceSelection(std::u32string_view with)
{
    const size_t lo = SelStart(), count = SelEnd() - lo;
    bool same = count == with.size();
    for (size_t i = 0; same && i < count; ++i)
        same = At(lo + i) == with[i];
    // Set even when the text stays the same, so typing "a" over a selected "a" still drops the
    // selection. The bounds were read above because this overwrites them.
    m_caret = m_anchor = lo + with.size();
    if (same)
        return false;
    Record({ lo, ToUtf8(Substr(lo, count)), ToUtf8(with) });
    Utf8Replaced(lo, count, with);
    // The gap goes to the selection's end, takes it in, and the new text fills it from its start.
    GapTo(lo + count, 0);
    // Replacing 1..3 of "hello" with "XYZ" puts the gap at 3, then widens it back to 1, which
    // discards "el"; the next call makes sure three places are free.
    m_gapStart = lo;
    GapTo(lo, with.size());
    std::copy(with.begin(), with.end(), m_text.begin() + static_cast<std::ptrdiff_t>(m_gapStart));
    m_gapStart += with.size();
    return true;
}

bool TEditText::DeleteBackward()
{
    // Selects one code point to delete. At the start of the text the selection stays empty, and
    // the result is false.
    if (!HasSelection() && m_caret > 0)
        m_anchor = m_caret - 1;
    return ReplaceSelection({});
}

bool TEditText::DeleteForward()
{
    if (!HasSelection() && m_caret < Length())
        m_anchor = m_caret + 1;
    return ReplaceSelection({});
}

size_t TEditText::WordLeft(size_t from) const
{
    size_t i = std::min(from, Length());
    // From 5 in "foo  bar" this skips back to 3, and the run before it then leads to 0.
    while (i > 0 && ClassOf(At(i - 1)) == TCharClass::Blank)
        --i;
    if (i > 0)
        for (const TCharClass kind = ClassOf(At(i - 1)); i > 0 && ClassOf(At(i - 1)) == kind;)
            --i;
    return i;
}

size_t TEditText::WordRight(size_t from) const
{
    size_t i = std::min(from, Length());
    if (i < Length() && ClassOf(At(i)) != TCharClass::Blank)
        for (const TCharClass kind = ClassOf(At(i)); i < Length() && ClassOf(At(i)) == kind;)
            ++i;
    // Blanks go after the run, so from 0 in "foo  bar" the result is 5, the start of the next
    // word.
    while (i < Length() && ClassOf(At(i)) == TCharClass::Blank)
        ++i;
    return i;
}

std::pair<size_t, size_t> TEditText::RunAt(size_t at) const
{
    // An empty range, which lets a double click beyond the text select nothing.
    if (at >= Length())
        return { Length(), Length() };
    const TCharClass kind = ClassOf(At(at));
    size_t lo = at, hi = at + 1;
    while (lo > 0 && ClassOf(At(lo - 1)) == kind)
        --lo;
    while (hi < Length() && ClassOf(At(hi)) == kind)
        ++hi;
    return { lo, hi };
}

} // namespace vorn
