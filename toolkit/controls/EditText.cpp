#include <vorn/toolkit/controls/EditText.h>

#include <vorn/toolkit/text/Utf8.h>

namespace vorn {

namespace {

enum class TCharClass { Blank, Word, Punctuation };

TCharClass ClassOf(char32_t ch)
{
    if (ch == U' ' || ch == U'\t' || ch == 0xA0 || ch == 0x3000)
        return TCharClass::Blank;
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
        m_utf8 = ToUtf8(m_text);
        m_utf8Stale = false;
    }
    return m_utf8;
}

std::u32string_view TEditText::Selection() const
{
    return std::u32string_view(m_text).substr(SelStart(), SelEnd() - SelStart());
}

bool TEditText::SetText(std::u32string text)
{
    if (text == m_text)
        return false;
    m_text = std::move(text);
    m_caret = m_anchor = 0;
    Changed();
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
    const bool same = std::u32string_view(m_text).substr(lo, count) == with;
    m_caret = m_anchor = lo + with.size();
    if (same)
        return false;
    m_text.replace(lo, count, with);
    Changed();
    return true;
}

bool TEditText::DeleteBackward()
{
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
    while (i > 0 && ClassOf(m_text[i - 1]) == TCharClass::Blank)
        --i;
    if (i > 0)
        for (const TCharClass kind = ClassOf(m_text[i - 1]); i > 0 && ClassOf(m_text[i - 1]) == kind;)
            --i;
    return i;
}

size_t TEditText::WordRight(size_t from) const
{
    size_t i = std::min(from, Length());
    if (i < Length() && ClassOf(m_text[i]) != TCharClass::Blank)
        for (const TCharClass kind = ClassOf(m_text[i]); i < Length() && ClassOf(m_text[i]) == kind;)
            ++i;
    while (i < Length() && ClassOf(m_text[i]) == TCharClass::Blank)
        ++i;
    return i;
}

std::pair<size_t, size_t> TEditText::RunAt(size_t at) const
{
    if (at >= Length())
        return { Length(), Length() };
    const TCharClass kind = ClassOf(m_text[at]);
    size_t lo = at, hi = at + 1;
    while (lo > 0 && ClassOf(m_text[lo - 1]) == kind)
        --lo;
    while (hi < Length() && ClassOf(m_text[hi]) == kind)
        ++hi;
    return { lo, hi };
}

} // namespace vorn
