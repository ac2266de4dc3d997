/*
 * Measures, draws and places the text of a hint in a small popup form. Measuring and painting
 * split the text with the same helper and use the same padding and frame, so the size computed for
 * a text fits what is painted later. Showing a text measures it, hands it to the form's one child
 * control, then shows the popup, moving and resizing a window that exists already.
 */
#include <vorn/toolkit/window/HintWindow.h>

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/controls/ControlFill.h>
#include <vorn/toolkit/core/GraphicControl.h>
#include <vorn/toolkit/window/Application.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace vorn {

namespace {

constexpr int kPadX = 4, kPadY = 2; // inside the frame

std::vector<std::string_view> Lines(std::string_view text)
{
    // The views point into the caller's text, which must outlive them. The result is never empty:
    // "a\nb" gives two lines, "a\n" gives "a" and an empty one, and empty text gives one empty
    // line.
    std::vector<std::string_view> lines;
    for (size_t at = 0;;) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos)
            return lines;
        at = end + 1;
    }
}

} // namespace

/// The popup's one control: frame, background and lines.
class THintText : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::string Text;

    TSize SizeFor(const std::string& text)
    {
        TCanvas& canvas = Canvas();
        canvas.Font() = Font();
        canvas.Font().SetColor(clInfoText);
        int width = 0;
        const std::vector<std::string_view> lines = Lines(text);
        for (const std::string_view line : lines)
            width = std::max(width, canvas.TextWidth(line));
        // The last 2 is the frame, a pixel on each side: two lines, 50 at the widest and 12 high,
        // take 60 by 30.
        return { width + 2 * kPadX + 2,
            static_cast<int>(lines.size()) * canvas.TextHeight() + 2 * kPadY + 2 };
    }

protected:
    void Paint() override
    {
        TCanvas& canvas = Canvas();
        canvas.Font() = Font();
        canvas.Font().SetColor(clInfoText);
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetColor(clInfoText);
        canvas.Brush().SetColor(clInfoBk);
        canvas.Rectangle(ClientRect());
        int y = 1 + kPadY;
        for (const std::string_view line : Lines(Text)) {
            canvas.TextOut(1 + kPadX, y, line);
            y += canvas.TextHeight();
        }
    }
};

THintWindow::THintWindow(TForm& parent)
    : TForm(nullptr)
    , m_text(new THintText(this))
{
    SetPopupOf(&parent);
    SetAutoScroll(false);
    SetColor(clInfoBk);
    m_text->SetParent(this);
}

const std::string& THintWindow::Text() const
{
    return m_text->Text;
}

TSize THintWindow::SizeFor(const std::string& text)
{
    return m_text->SizeFor(text);
}

void THintWindow::ShowText(const std::string& text, TPoint at)
{
    const TSize size = SizeFor(text);
    m_text->Text = text;
    m_text->SetBounds(0, 0, size.Width, size.Height);
    m_text->Invalidate();
    if (!HandleAllocated()) {
        SetBounds(at.X, at.Y, size.Width, size.Height);
        Show();
        return;
    }
    // Compared in logical pixels, but ResizeClient gets device pixels, hence the scaling.
    if (ClientWidth() != size.Width || ClientHeight() != size.Height)
        ResizeClient(static_cast<int>(DeviceScale().Edge(size.Width)),
            static_cast<int>(DeviceScale().Edge(size.Height)));
    Application->Backend().MovePopup(WindowId(), at);
    Show();
}

} // namespace vorn
