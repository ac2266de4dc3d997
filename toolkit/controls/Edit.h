#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/controls/EditText.h>
#include <vorn/toolkit/core/WinControl.h>

#include <cstddef>
#include <string>
#include <string_view>

VORN_EXPORTS_BEGIN
namespace vorn {

class TFontFace;

/// A single line of editable text. Text() is the control's caption; positions and lengths count
/// code points. The caret blinks only while the edit has the focus in a window that has the
/// keyboard focus.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    ~TEdit() override;
    /// The text, UTF-8: the edit's caption.
    const std::string& Text() const { return m_text.Utf8(); }
    /// Replaces the text; the caret goes to the start. OnChange runs when the text differs.
    void SetText(std::string text) { SetCaption(std::move(text)); }
    /// The caption is the edit's text, held once, as code points.
    const std::string& Caption() const override { return m_text.Utf8(); }
    void SetCaption(std::string caption) override;

    /// The first selected code point, or the caret position when nothing is selected.
    int SelStart() const;
    /// How many code points are selected.
    int SelLength() const;
    /// Puts the caret at `start` (clamped to the text) with nothing selected.
    void SetSelStart(int start);
    /// Selects `length` code points from SelStart (clamped to the text); the caret goes to the end.
    void SetSelLength(int length);
    /// The selected text, UTF-8.
    std::string SelText() const;
    /// Selects the whole text with the caret at its end.
    void SelectAll();
    /// Deletes the selected text.
    void ClearSelection();
    /// Puts the selected text on the clipboard; nothing when nothing is selected.
    void CopyToClipboard();
    /// Puts the selected text on the clipboard and deletes it.
    void CutToClipboard();
    /// Replaces the selection with the clipboard's first line, control characters left out. An
    /// empty line, or a clipboard longer than kMaxClipboardBytes, changes nothing.
    void PasteFromClipboard();
    /// An entry with its text and caret; its name comes from the label that names it.
    void DescribeAccessible(TAccessibleNode& node) override;

    /// Runs after every change of the text, typed or set.
    TNotifyEvent OnChange;

    void SetBounds(int left, int top, int width, int height) override;
    void SetParent(TWinControl* parent) override;

protected:
    void Paint() override;
    /// A middle click pastes the primary selection at the pointer.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(TKey& Key, TShiftState Shift) override;
    void ProcessChar(char32_t ch) override;
    void DoEnter() override;
    void DoExit() override;
    void WindowFocusChanged() override;
    void FontChanged() override;
    void CaptureLost() override { m_dragging = false; }
    /// The text changed: runs OnChange.
    virtual void Change();

private:
    const TFontFace& Face() const;
    int TextLeft() const;
    int TextTop() const;
    int FieldWidth() const;
    size_t IndexAtX(int x) const;
    size_t CharAtX(int x) const;
    TRect CaretRect() const;
    TRect CaretArea() const;
    TRect CharacterBox(int offset) const;
    bool ReplaceRange(int start, int end, std::u32string_view with);
    void ScrollToCaret();
    /// After the caret or the selection moved: scroll, show the caret, repaint.
    void SelectionMoved();
    /// After the text changed (`changed`) or only the selection: the same, then OnChange, last.
    void Edited(bool changed);
    /// Replaces the selection with the first line of `clip`; nothing when there is none.
    void PasteLine(const std::string& clip);
    /// Offers the selection to other programs, as a user's selection is on the desktop.
    void OfferSelection();
    void ShowCaretNow();
    void StopBlinking();
    void Blink();

    TEditText m_text;
    size_t m_first = 0; // the first code point shown at the left of the field
    bool m_caretOn = false;
    bool m_dragging = false;
    int m_blinkTimer = 0;
};

} // namespace vorn
VORN_EXPORTS_END
