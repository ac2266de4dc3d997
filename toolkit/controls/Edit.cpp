#include "toolkit/controls/Edit.h"

#include "toolkit/controls/Frames.h"
#include "toolkit/core/WindowHost.h"
#include "toolkit/text/FontFace.h"
#include "toolkit/text/Utf8.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kFrame = 2; // the sunken edge
constexpr int kLeftMargin = 2; // between the edge and the first character
constexpr int kRightMargin = 1;
constexpr int kBlinkMs = 530;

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

// Characters that are never part of a line of text: C0 and C1 controls and DEL.
bool IsControl(char32_t ch)
{
    return ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
}

// Ctrl+letter arrives as the letter's control character.
constexpr char32_t Ctrl(char letter)
{
    return static_cast<char32_t>(letter & 0x1F);
}

} // namespace

TEdit::TEdit(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
    Cursor = TCursor::crIBeam;
}

TEdit::~TEdit()
{
    StopBlinking();
}

const TFontFace& TEdit::Face() const
{
    return TFontFace::Get(Font().Name(), Font().Height(), Font().Bold());
}

int TEdit::TextLeft() const
{
    return kFrame + kLeftMargin;
}

int TEdit::TextTop() const
{
    return (Height() - Face().LineHeight()) / 2;
}

// The pixels text may cover; the caret needs one of them.
int TEdit::FieldWidth() const
{
    return std::max(1, Width() - TextLeft() - kFrame - kRightMargin);
}

// The caret position nearest to x, counted from the left of the field (negative: scrolled out
// to the left). The walk starts at the first visible character, so it costs what it covers.
size_t TEdit::IndexAtX(int x) const
{
    const TFontFace& face = Face();
    int64_t pen = 0;
    size_t i = m_first;
    if (x >= 0) {
        for (; i < m_text.size(); ++i) {
            const int advance = face.Advance(m_text[i]);
            if (int64_t { x } * 2 < pen * 2 + advance)
                return i;
            pen += advance;
        }
        return i;
    }
    for (; i > 0; --i) {
        const int advance = face.Advance(m_text[i - 1]);
        if (int64_t { x } * 2 >= (pen - advance) * 2 + advance)
            return i;
        pen -= advance;
    }
    return 0;
}

// The character under x, or the text's size past its end.
size_t TEdit::CharAtX(int x) const
{
    const TFontFace& face = Face();
    int64_t pen = 0;
    size_t i = m_first;
    if (x >= 0) {
        for (; i < m_text.size(); ++i) {
            pen += face.Advance(m_text[i]);
            if (x < pen)
                return i;
        }
        return i;
    }
    for (; i > 0; --i) {
        pen -= face.Advance(m_text[i - 1]);
        if (x >= pen)
            return i - 1;
    }
    return 0;
}

// Scrolls the least that shows the caret, and no further right than the end of the text needs.
void TEdit::ScrollToCaret()
{
    const TFontFace& face = Face();
    const auto advance = [&](size_t index) { return face.Advance(m_text[index]); };
    const int width = FieldWidth();
    m_first = std::min(m_first, m_text.size());
    if (m_caret < m_first) {
        m_first = m_caret;
    } else {
        int64_t x = 0;
        for (size_t i = m_first; i < m_caret && x < width; ++i)
            x += advance(i);
        if (x >= width) {
            x = 0;
            m_first = m_caret;
            while (m_first > 0 && x + advance(m_first - 1) < width)
                x += advance(--m_first);
        }
    }
    if (m_first == 0)
        return;
    // Text deleted at the end leaves room on the right: bring back what fits.
    int64_t tail = 0;
    for (size_t i = m_first; i < m_text.size() && tail < width; ++i)
        tail += advance(i);
    while (m_first > 0 && tail + advance(m_first - 1) < width)
        tail += advance(--m_first);
}

void TEdit::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect r = ClientRect();
    canvas.Brush().SetColor(Color());
    canvas.FillRect(r);
    DrawSunkenEdge(canvas, r);

    const size_t first = m_first;
    ScrollToCaret();
    // A change since the last paint invalidated the whole edit; a blink paints only the caret.
    if (m_first != first && !canvas.Clip().Contains(WindowRect()))
        Invalidate();

    TCanvasStateSaver saver(canvas);
    const TRect field { kFrame, kFrame, Width() - kFrame, Height() - kFrame };
    canvas.SetClip(canvas.Clip().Intersect(field.Offset(canvas.Origin().X, canvas.Origin().Y)));
    canvas.Font() = Font();
    if (!Enabled())
        canvas.Font().SetColor(clGrayText);
    const TFontFace& face = Face();
    const int left = TextLeft(), top = TextTop(), height = face.LineHeight();
    const int right = Width() - kFrame;

    // Only what fits is measured and drawn, however long the text.
    size_t end = m_first;
    for (int x = left; end < m_text.size() && x < right; ++end)
        x += face.Advance(m_text[end]);
    const std::u32string_view text(m_text);
    const bool focused = Focused();
    const size_t selLo = focused ? std::clamp(std::min(m_caret, m_anchor), m_first, end) : m_first;
    const size_t selHi = focused ? std::clamp(std::max(m_caret, m_anchor), m_first, end) : m_first;
    int x = left;
    const auto run = [&](size_t from, size_t to) {
        const std::u32string_view part = text.substr(from, to - from);
        canvas.TextOut(x, top, part);
        x += face.TextWidth(part);
    };
    run(m_first, selLo);
    if (selHi > selLo) {
        const int width = face.TextWidth(text.substr(selLo, selHi - selLo));
        canvas.Brush().SetColor(clHighlight);
        canvas.FillRect({ x, top, x + width, top + height });
        const TColor color = canvas.Font().Color();
        canvas.Font().SetColor(clHighlightText);
        run(selLo, selHi);
        canvas.Font().SetColor(color);
    }
    run(selHi, end);

    m_caretRect = {};
    if (m_caret >= m_first && m_caret <= end) {
        int caretX = left;
        for (size_t i = m_first; i < m_caret; ++i)
            caretX += face.Advance(m_text[i]);
        m_caretRect = TRect::FromSize(caretX, top, 1, height).Intersect(field);
        if (focused && m_caretOn) {
            canvas.Brush().SetColor(clWindowText);
            canvas.FillRect(m_caretRect);
        }
    }
}

int TEdit::SelStart() const
{
    return static_cast<int>(std::min(m_caret, m_anchor));
}

int TEdit::SelLength() const
{
    return static_cast<int>(std::max(m_caret, m_anchor) - std::min(m_caret, m_anchor));
}

void TEdit::SetSelStart(int start)
{
    MoveCaret(std::min(static_cast<size_t>(std::max(0, start)), m_text.size()), false);
}

void TEdit::SetSelLength(int length)
{
    const size_t start = std::min(m_caret, m_anchor);
    m_anchor = start;
    MoveCaret(start + std::min(static_cast<size_t>(std::max(0, length)), m_text.size() - start), true);
}

std::string TEdit::SelText() const
{
    const size_t lo = std::min(m_caret, m_anchor), hi = std::max(m_caret, m_anchor);
    return ToUtf8(std::u32string_view(m_text).substr(lo, hi - lo));
}

void TEdit::SelectAll()
{
    m_anchor = 0;
    MoveCaret(m_text.size(), true);
}

void TEdit::ClearSelection()
{
    ReplaceSelection({});
}

void TEdit::CopyToClipboard()
{
    if (WindowHost* host = Host(); host && SelLength() > 0)
        host->SetClipboardText(SelText());
}

void TEdit::CutToClipboard()
{
    if (SelLength() == 0)
        return;
    CopyToClipboard();
    ReplaceSelection({});
}

void TEdit::PasteFromClipboard()
{
    WindowHost* host = Host();
    if (!host)
        return;
    const std::u32string clip = FromUtf8(host->ClipboardText());
    std::u32string line;
    for (const char32_t ch : clip) {
        if (ch == U'\r' || ch == U'\n')
            break;
        if (!IsControl(ch))
            line += ch;
    }
    ReplaceSelection(line);
}

void TEdit::MoveCaret(size_t to, bool extend)
{
    m_caret = to;
    if (!extend)
        m_anchor = to;
    ShowCaretNow();
    Invalidate();
}

// Every change of text goes through here; OnChange runs last, from CaptionChanged.
void TEdit::ReplaceSelection(std::u32string_view with)
{
    const size_t lo = std::min(m_caret, m_anchor), hi = std::max(m_caret, m_anchor);
    if (lo == hi && with.empty())
        return;
    m_text.replace(lo, hi - lo, with);
    m_caret = m_anchor = lo + with.size();
    m_first = std::min(m_first, m_text.size());
    ShowCaretNow();
    std::string utf8 = ToUtf8(m_text);
    if (utf8 == Caption()) {
        Invalidate(); // the selection is gone even though the text reads the same
        return;
    }
    m_ownCaption = true;
    SetCaption(std::move(utf8));
}

void TEdit::CaptionChanged()
{
    if (!std::exchange(m_ownCaption, false)) {
        m_text = FromUtf8(Caption());
        m_caret = m_anchor = m_first = 0;
    }
    Invalidate();
    Change();
}

void TEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft) {
        if (Shift & ssDouble) {
            // The run of word characters, blanks or punctuation under the pointer.
            m_dragging = false;
            const size_t at = CharAtX(X - TextLeft());
            if (at < m_text.size()) {
                const TCharClass kind = ClassOf(m_text[at]);
                size_t lo = at, hi = at + 1;
                while (lo > 0 && ClassOf(m_text[lo - 1]) == kind)
                    --lo;
                while (hi < m_text.size() && ClassOf(m_text[hi]) == kind)
                    ++hi;
                m_anchor = lo;
                MoveCaret(hi, true);
            }
        } else {
            m_dragging = true;
            MoveCaret(IndexAtX(X - TextLeft()), (Shift & ssShift) != 0);
        }
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    if (m_dragging) {
        if (const size_t at = IndexAtX(X - TextLeft()); at != m_caret)
            MoveCaret(at, true);
    }
    TWinControl::MouseMove(Shift, X, Y);
}

void TEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft)
        m_dragging = false;
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TEdit::KeyDown(TKey& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    if (Key == TKey::Unknown)
        return; // OnKeyDown took it
    ShowCaretNow();
    const bool shift = (Shift & ssShift) != 0, ctrl = (Shift & ssCtrl) != 0;
    const size_t lo = std::min(m_caret, m_anchor), hi = std::max(m_caret, m_anchor);
    // Word moves: left to the start of a word, right to the start of the next one.
    const auto wordLeft = [&](size_t i) {
        while (i > 0 && ClassOf(m_text[i - 1]) == TCharClass::Blank)
            --i;
        if (i > 0)
            for (const TCharClass kind = ClassOf(m_text[i - 1]); i > 0 && ClassOf(m_text[i - 1]) == kind;)
                --i;
        return i;
    };
    const auto wordRight = [&](size_t i) {
        if (i < m_text.size() && ClassOf(m_text[i]) != TCharClass::Blank)
            for (const TCharClass kind = ClassOf(m_text[i]); i < m_text.size() && ClassOf(m_text[i]) == kind;)
                ++i;
        while (i < m_text.size() && ClassOf(m_text[i]) == TCharClass::Blank)
            ++i;
        return i;
    };
    switch (Key) {
    case TKey::Left:
        if (ctrl)
            MoveCaret(wordLeft(m_caret), shift);
        else if (!shift && lo != hi)
            MoveCaret(lo, false);
        else
            MoveCaret(m_caret > 0 ? m_caret - 1 : 0, shift);
        break;
    case TKey::Right:
        if (ctrl)
            MoveCaret(wordRight(m_caret), shift);
        else if (!shift && lo != hi)
            MoveCaret(hi, false);
        else
            MoveCaret(std::min(m_caret + 1, m_text.size()), shift);
        break;
    case TKey::Home:
        MoveCaret(0, shift);
        break;
    case TKey::End:
        MoveCaret(m_text.size(), shift);
        break;
    case TKey::Delete:
        if (shift && !ctrl) {
            CutToClipboard();
        } else {
            if (lo == hi && m_caret < m_text.size())
                m_anchor = m_caret + 1;
            ReplaceSelection({});
        }
        break;
    case TKey::Insert:
        if (ctrl && !shift)
            CopyToClipboard();
        else if (shift && !ctrl)
            PasteFromClipboard();
        break;
    default:
        break;
    }
}

void TEdit::ProcessChar(char32_t ch)
{
    switch (ch) {
    case 8: // Backspace
        if (m_caret == m_anchor && m_caret > 0)
            m_anchor = m_caret - 1;
        ReplaceSelection({});
        return;
    case Ctrl('A'):
        SelectAll();
        return;
    case Ctrl('C'):
        CopyToClipboard();
        return;
    case Ctrl('V'):
        PasteFromClipboard();
        return;
    case Ctrl('X'):
        CutToClipboard();
        return;
    default:
        break;
    }
    // Enter, Escape and the other control characters are not text.
    if (IsControl(ch) || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) {
        ShowCaretNow();
        return;
    }
    ReplaceSelection(std::u32string_view(&ch, 1));
}

// Focus by keyboard selects the whole text; a click that focuses places the caret right after.
void TEdit::DoEnter()
{
    m_caretOn = false;
    SelectAll();
    TWinControl::DoEnter();
}

void TEdit::DoExit()
{
    StopBlinking();
    m_dragging = false;
    TWinControl::DoExit();
}

// The caret shows at once and stays for a whole period before it blinks off.
void TEdit::ShowCaretNow()
{
    WindowHost* host = Host();
    if (!Focused() || !host)
        return;
    if (m_blinkTimer)
        host->KillTimer(m_blinkTimer);
    m_blinkTimer = host->SetTimer(this, kBlinkMs, [this] { Blink(); });
    if (!m_caretOn) {
        m_caretOn = true;
        InvalidateRect(m_caretRect);
    }
}

void TEdit::StopBlinking()
{
    // Without a window the timer is gone already: the window drops a control's timers with it.
    if (WindowHost* host = Host(); host && m_blinkTimer)
        host->KillTimer(m_blinkTimer);
    m_blinkTimer = 0;
    m_caretOn = false;
}

void TEdit::Blink()
{
    // The focus can go without DoExit when the edit is hidden or disabled.
    if (!Focused()) {
        StopBlinking();
        InvalidateRect(m_caretRect);
        return;
    }
    m_caretOn = !m_caretOn;
    InvalidateRect(m_caretRect);
}
