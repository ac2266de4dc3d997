#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/window/Form.h>

#include <string>

VORN_EXPORTS_BEGIN
namespace vorn {

class THintText;

/// The small popup a hint shows in: a Tooltip window of another form (TWindowRole::Tooltip), never
/// focused, its text in lines on the info colours inside a 1-pixel frame.
class THintWindow : public TForm {
public:
    /// A popup of `parent`, which must outlive it; no window until ShowText.
    explicit THintWindow(TForm& parent);

    /// Shows `text` (lines split at '\n') with the popup's top-left at `at` in the parent's client
    /// area (device pixels, as TBackend::MovePopup), sized to the text; moves and resizes it when shown
    /// already.
    void ShowText(const std::string& text, TPoint at);
    /// The text shown last.
    const std::string& Text() const;
    /// The size the popup takes for `text`, in logical pixels.
    TSize SizeFor(const std::string& text);

private:
    THintText* m_text;
};

} // namespace vorn
VORN_EXPORTS_END
