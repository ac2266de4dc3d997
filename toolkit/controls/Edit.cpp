#include <vorn/toolkit/controls/Edit.h>

#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/controls/Frames.h>
#include <vorn/toolkit/core/ComponentGuard.h>
#include <vorn/toolkit/core/WindowHost.h>
#include <vorn/toolkit/text/FontFace.h>
#include <vorn/toolkit/text/Utf8.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace vorn {

namespace {

constexpr int kFrame = 2; // the sunken edge
constexpr int kLeftMargin = 2; // between the edge and the first character
constexpr int kRightMargin = 1;
constexpr int kBlinkMs = 530;

// Ctrl+letter arrives as the letter's control character.
constexpr char32_t Ctrl(char letter)
{
    return static_cast<char32_t>(letter & 0x1F);
}

// What a paste of `clip` inserts; empty when there is nothing to paste or the text is refused
// for its size (cut short, it would be a different text).
std::u32string LineToPaste(const std::string& clip)
{
    if (clip.size() > kMaxClipboardBytes)
        return {};
    return TEditText::PasteLine(FromUtf8(clip));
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

void TEdit::SetCaption(std::string caption)
{
    if (!m_text.SetText(FromUtf8(caption)))
        return;
    m_first = 0;
    Edited(true);
}

void TEdit::SetBounds(int left, int top, int width, int height)
{
    TWinControl::SetBounds(left, top, width, height);
    ScrollToCaret();
}

void TEdit::SetParent(TWinControl* parent)
{
    TWinControl::SetParent(parent); // the font may come from the new parent
    ScrollToCaret();
}

void TEdit::FontChanged()
{
    ScrollToCaret();
    TWinControl::FontChanged();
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
        for (; i < m_text.Length(); ++i) {
            const int advance = face.Advance(m_text.At(i));
            if (int64_t { x } * 2 < pen * 2 + advance)
                return i;
            pen += advance;
        }
        return i;
    }
    for (; i > 0; --i) {
        const int advance = face.Advance(m_text.At(i - 1));
        if (int64_t { x } * 2 >= (pen - advance) * 2 + advance)
            return i;
        pen -= advance;
    }
    return 0;
}

// The character under x, or the text's length past its end.
size_t TEdit::CharAtX(int x) const
{
    const TFontFace& face = Face();
    int64_t pen = 0;
    size_t i = m_first;
    if (x >= 0) {
        for (; i < m_text.Length(); ++i) {
            pen += face.Advance(m_text.At(i));
            if (x < pen)
                return i;
        }
        return i;
    }
    for (; i > 0; --i) {
        pen -= face.Advance(m_text.At(i - 1));
        if (x >= pen)
            return i - 1;
    }
    return 0;
}

// The caret's one-pixel column in the field; empty when it is scrolled out of view.
TRect TEdit::CaretRect() const
{
    const size_t caret = m_text.Caret();
    if (caret < m_first)
        return {};
    const TFontFace& face = Face();
    const int right = Width() - kFrame;
    int64_t x = TextLeft();
    for (size_t i = m_first; i < caret && x < right; ++i)
        x += face.Advance(m_text.At(i));
    if (x >= right)
        return {};
    const TRect field { kFrame, kFrame, right, Height() - kFrame };
    return TRect::FromSize(static_cast<int>(x), TextTop(), 1, face.LineHeight()).Intersect(field);
}

// The pixels the caret's line may cover: at a scale that is not 1 it is a line's device width from
// its logical pixel's first device pixel, which may reach into the next logical pixel.
TRect TEdit::CaretArea() const
{
    TRect r = CaretRect();
    const WindowHost* host = Host();
    if (!r.IsEmpty() && host && host->Surface().Scale != 1.0)
        ++r.Right;
    return r;
}

// Scrolls the least that shows the caret, and no further right than the end of the text needs.
void TEdit::ScrollToCaret()
{
    const TFontFace& face = Face();
    const auto advance = [&](size_t index) { return face.Advance(m_text.At(index)); };
    const size_t caret = m_text.Caret();
    const size_t length = m_text.Length();
    const int width = FieldWidth();
    const size_t first = m_first;
    m_first = std::min(m_first, length);
    if (caret < m_first) {
        m_first = caret;
    } else {
        int64_t x = 0;
        for (size_t i = m_first; i < caret && x < width; ++i)
            x += advance(i);
        if (x >= width) {
            x = 0;
            m_first = caret;
            while (m_first > 0 && x + advance(m_first - 1) < width)
                x += advance(--m_first);
        }
    }
    if (m_first > 0) {
        // Text deleted at the end leaves room on the right: bring back what fits.
        int64_t tail = 0;
        for (size_t i = m_first; i < length && tail < width; ++i)
            tail += advance(i);
        while (m_first > 0 && tail + advance(m_first - 1) < width)
            tail += advance(--m_first);
    }
    if (m_first != first)
        Invalidate();
}

void TEdit::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect r = ClientRect();
    canvas.Brush().SetColor(Color());
    canvas.FillRect(r);
    DrawSunkenEdge(canvas, r);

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
    for (int x = left; end < m_text.Length() && x < right; ++end)
        x += face.Advance(m_text.At(end));
    const std::u32string shown = m_text.Substr(m_first, end - m_first);
    const std::u32string_view text(shown);
    const bool focused = Focused();
    const size_t selLo = focused ? std::clamp(m_text.SelStart(), m_first, end) : m_first;
    const size_t selHi = focused ? std::clamp(m_text.SelEnd(), m_first, end) : m_first;
    int x = left;
    const auto run = [&](size_t from, size_t to) {
        const std::u32string_view part = text.substr(from - m_first, to - from);
        canvas.TextOut(x, top, part);
        x += face.TextWidth(part);
    };
    run(m_first, selLo);
    if (selHi > selLo) {
        const int width = face.TextWidth(text.substr(selLo - m_first, selHi - selLo));
        canvas.Brush().SetColor(clHighlight);
        canvas.FillRect({ x, top, x + width, top + height });
        const TColor color = canvas.Font().Color();
        canvas.Font().SetColor(clHighlightText);
        run(selLo, selHi);
        canvas.Font().SetColor(color);
    }
    run(selHi, end);

    if (const TRect caret = CaretRect(); focused && m_caretOn && !caret.IsEmpty()) {
        // A line: as wide as every other at any scale.
        canvas.Pen().SetColor(clWindowText);
        canvas.MoveTo(caret.Left, caret.Top);
        canvas.LineTo(caret.Left, caret.Bottom);
    }
}

int TEdit::SelStart() const
{
    return static_cast<int>(m_text.SelStart());
}

int TEdit::SelLength() const
{
    return static_cast<int>(m_text.SelEnd() - m_text.SelStart());
}

void TEdit::SetSelStart(int start)
{
    m_text.MoveCaret(static_cast<size_t>(std::max(0, start)), false);
    SelectionMoved();
}

void TEdit::SetSelLength(int length)
{
    const size_t start = m_text.SelStart();
    m_text.Select(start, start + std::min(static_cast<size_t>(std::max(0, length)), m_text.Length() - start));
    SelectionMoved();
}

std::string TEdit::SelText() const
{
    return ToUtf8(m_text.Selection());
}

void TEdit::SelectAll()
{
    m_text.SelectAll();
    SelectionMoved();
}

void TEdit::ClearSelection()
{
    Edited(m_text.ReplaceSelection({}));
}

void TEdit::CopyToClipboard()
{
    if (WindowHost* host = Host(); host && m_text.HasSelection())
        host->SetClipboardText(SelText());
}

void TEdit::CutToClipboard()
{
    if (!m_text.HasSelection())
        return;
    CopyToClipboard();
    Edited(m_text.ReplaceSelection({}));
}

void TEdit::PasteFromClipboard()
{
    if (WindowHost* host = Host())
        if (const std::u32string line = LineToPaste(host->ClipboardText()); !line.empty())
            Edited(m_text.ReplaceSelection(line));
}

void TEdit::OfferSelection()
{
    if (WindowHost* host = Host(); host && m_text.HasSelection())
        host->SetPrimaryText(SelText());
}

void TEdit::SelectionMoved()
{
    ScrollToCaret();
    ShowCaretNow();
    Invalidate();
}

void TEdit::Edited(bool changed)
{
    SelectionMoved();
    if (changed)
        Change(); // last: the handler may free the edit
}

void TEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const TComponentGuard alive(this);
    if (Button == TMouseButton::mbLeft) {
        if (Shift & ssDouble) {
            // The run of word characters, blanks or punctuation under the pointer.
            m_dragging = false;
            if (const auto [lo, hi] = m_text.RunAt(CharAtX(X - TextLeft())); lo < hi) {
                m_text.Select(lo, hi);
                SelectionMoved();
                OfferSelection();
            }
        } else {
            m_dragging = true;
            m_text.MoveCaret(IndexAtX(X - TextLeft()), (Shift & ssShift) != 0);
            SelectionMoved();
        }
    } else if (Button == TMouseButton::mbMiddle) {
        // The primary selection goes in where the pointer is, leaving the clipboard alone.
        if (WindowHost* host = Host())
            if (const std::u32string line = LineToPaste(host->PrimaryText()); !line.empty()) {
                m_text.MoveCaret(IndexAtX(X - TextLeft()), false);
                Edited(m_text.ReplaceSelection(line));
            }
    }
    if (alive.Alive()) // OnChange may have freed the edit
        TWinControl::MouseDown(Button, Shift, X, Y);
}

void TEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    if (m_dragging) {
        if (const size_t at = IndexAtX(X - TextLeft()); at != m_text.Caret()) {
            m_text.MoveCaret(at, true);
            SelectionMoved();
        }
    }
    TWinControl::MouseMove(Shift, X, Y);
}

void TEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft && std::exchange(m_dragging, false))
        OfferSelection();
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TEdit::KeyDown(TKey& Key, TShiftState Shift)
{
    const TComponentGuard alive(this);
    TWinControl::KeyDown(Key, Shift);
    if (!alive.Alive() || Key == TKey::Unknown)
        return; // OnKeyDown freed the edit, or took the key
    ShowCaretNow();
    const bool shift = (Shift & ssShift) != 0, ctrl = (Shift & ssCtrl) != 0;
    const size_t caret = m_text.Caret();
    const auto moveTo = [&](size_t to) {
        m_text.MoveCaret(to, shift);
        SelectionMoved();
        if (shift)
            OfferSelection();
    };
    switch (Key) {
    case TKey::Left:
        if (ctrl)
            moveTo(m_text.WordLeft(caret));
        else if (!shift && m_text.HasSelection())
            moveTo(m_text.SelStart());
        else
            moveTo(caret > 0 ? caret - 1 : 0);
        break;
    case TKey::Right:
        if (ctrl)
            moveTo(m_text.WordRight(caret));
        else if (!shift && m_text.HasSelection())
            moveTo(m_text.SelEnd());
        else
            moveTo(caret + 1);
        break;
    case TKey::Home:
        moveTo(0);
        break;
    case TKey::End:
        moveTo(m_text.Length());
        break;
    case TKey::Delete:
        if (shift && !ctrl)
            CutToClipboard();
        else
            Edited(m_text.DeleteForward());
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
        Edited(m_text.DeleteBackward());
        return;
    case Ctrl('A'):
        SelectAll();
        OfferSelection();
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
    if (!TEditText::IsLineCharacter(ch)) {
        ShowCaretNow();
        return;
    }
    Edited(m_text.ReplaceSelection(std::u32string_view(&ch, 1)));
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

// The caret rests while the window is in the background, and shows again when it comes back.
void TEdit::WindowFocusChanged()
{
    WindowHost* host = Host();
    if (!host || !Focused())
        return;
    if (host->WindowActive()) {
        ShowCaretNow();
    } else {
        StopBlinking();
        InvalidateRect(CaretArea());
    }
}

// The caret shows at once and stays for a whole period before it blinks off.
void TEdit::ShowCaretNow()
{
    WindowHost* host = Host();
    if (!Focused() || !host || !host->WindowActive())
        return;
    if (m_blinkTimer)
        host->KillTimer(m_blinkTimer);
    m_blinkTimer = host->SetTimer(this, kBlinkMs, [this] { Blink(); });
    if (!m_caretOn) {
        m_caretOn = true;
        InvalidateRect(CaretArea());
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
        InvalidateRect(CaretArea());
        return;
    }
    m_caretOn = !m_caretOn;
    InvalidateRect(CaretArea());
}

// Where the code point at `offset` is drawn, scrolled as the field is now.
TRect TEdit::CharacterBox(int offset) const
{
    const size_t at = std::min(static_cast<size_t>(std::max(0, offset)), m_text.Length());
    const TFontFace& face = Face();
    int64_t x = TextLeft();
    for (size_t i = m_first; i < at; ++i)
        x += face.Advance(m_text.At(i));
    for (size_t i = at; i < m_first; ++i)
        x -= face.Advance(m_text.At(i));
    const int width = at < m_text.Length() ? face.Advance(m_text.At(at)) : 0;
    return TRect::FromSize(static_cast<int>(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2)), TextTop(),
        width, face.LineHeight());
}

// Assistive technology edits by the same rules as the keyboard: one line, nothing while disabled.
bool TEdit::ReplaceRange(int start, int end, std::u32string_view with)
{
    if (!Enabled())
        return false;
    m_text.Select(static_cast<size_t>(std::max(0, start)), static_cast<size_t>(std::max(0, end)));
    Edited(m_text.ReplaceSelection(TEditText::PasteLine(with)));
    return true;
}

void TEdit::DescribeAccessible(TAccessibleNode& node)
{
    TWinControl::DescribeAccessible(node);
    node.Role = TAccessibleRole::Entry;
    // Read when a reader asks, which may come after the edit is gone and before the next tree.
    const auto alive = std::make_shared<TComponentGuard>(this);
    node.ReadText = [this, alive] { return alive->Alive() ? Text() : std::string(); };
    node.TextVersion = m_text.Version();
    node.TextChangesSince = [this, alive](uint64_t since, std::vector<TAccessibleNode::TTextEdit>& into) {
        std::vector<TEditText::TChange> changes;
        into.clear();
        if (!alive->Alive() || !m_text.ChangesSince(since, changes))
            return false;
        for (TEditText::TChange& c : changes)
            into.push_back({ static_cast<int>(c.At), std::move(c.Removed), std::move(c.Inserted) });
        return true;
    };
    node.Caret = static_cast<int>(m_text.Caret());
    node.SelectionStart = static_cast<int>(m_text.SelStart());
    node.SelectionEnd = static_cast<int>(m_text.SelEnd());
    node.Set(TAccessibleState::Editable);
    node.Set(TAccessibleState::SingleLine);
    node.CharacterBox = [this](int offset) { return CharacterBox(offset); };
    node.OffsetAt = [this](int x, int y) {
        if (y < 0 || y >= Height() || x < 0 || x >= Width())
            return -1;
        const size_t at = CharAtX(x - TextLeft());
        return at < m_text.Length() ? static_cast<int>(at) : -1;
    };
    node.Select = [this](int start, int end) {
        m_text.Select(static_cast<size_t>(std::max(0, start)), static_cast<size_t>(std::max(0, end)));
        SelectionMoved();
        return true;
    };
    TAccessibleNode::TEditing editing;
    editing.SetContents = [this](const std::string& text) {
        return ReplaceRange(0, static_cast<int>(m_text.Length()), FromUtf8(text));
    };
    editing.Insert = [this](int at, const std::string& text) { return ReplaceRange(at, at, FromUtf8(text)); };
    editing.Delete = [this](int start, int end) { return ReplaceRange(start, end, {}); };
    editing.Copy = [this](int start, int end) {
        const size_t length = m_text.Length();
        const size_t first = std::min(static_cast<size_t>(std::max(0, start)), length);
        const size_t last = std::clamp(static_cast<size_t>(std::max(0, end)), first, length);
        if (WindowHost* host = Host(); host && last > first)
            host->SetClipboardText(ToUtf8(std::u32string_view(m_text.Text()).substr(first, last - first)));
        return true;
    };
    editing.Cut = [this](int start, int end) {
        if (!Enabled())
            return false;
        m_text.Select(static_cast<size_t>(std::max(0, start)), static_cast<size_t>(std::max(0, end)));
        CutToClipboard();
        return true;
    };
    editing.Paste = [this](int at) {
        if (!Enabled())
            return false;
        SetSelStart(at);
        PasteFromClipboard();
        return true;
    };
    node.Editing = std::move(editing);
}

} // namespace vorn
