#pragma once

#include "toolkit/core/WinControl.h"

#include <cstddef>
#include <string>
#include <string_view>

class TFontFace;

/// A single line of editable text. Text() is the control's caption; positions and lengths count
/// code points. The caret blinks only while the edit has the focus.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    ~TEdit() override;
    /// The text, UTF-8: the edit's caption.
    const std::string& Text() const { return Caption(); }
    /// Replaces the text; the caret goes to the start. OnChange runs when the text differs.
    void SetText(std::string text) { SetCaption(std::move(text)); }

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
    /// Puts the selected text on the clipboard.
    void CopyToClipboard();
    /// Puts the selected text on the clipboard and deletes it.
    void CutToClipboard();
    /// Replaces the selection with the clipboard's first line, control characters left out.
    void PasteFromClipboard();

    /// Runs after every change of the text, typed or set.
    TNotifyEvent OnChange;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(TKey& Key, TShiftState Shift) override;
    void ProcessChar(char32_t ch) override;
    void DoEnter() override;
    void DoExit() override;
    void CaptionChanged() override;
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
    void ScrollToCaret();
    void MoveCaret(size_t to, bool extend);
    void ReplaceSelection(std::u32string_view with);
    void ShowCaretNow();
    void StopBlinking();
    void Blink();

    std::u32string m_text; // the caption decoded, kept in step with it
    size_t m_caret = 0; // where typing goes
    size_t m_anchor = 0; // the other end of the selection
    size_t m_first = 0; // the first code point shown at the left of the field
    TRect m_caretRect; // where the last paint put the caret, for blinking
    bool m_caretOn = false;
    bool m_dragging = false;
    bool m_ownCaption = false; // the caption is being set from m_text, which is already right
    int m_blinkTimer = 0;
};
