/*
 * Paints a caption as one line and gives assistive technology the geometry of that line. Paint and
 * the node's callbacks both count from the client origin, so their layouts must change together.
 * The callbacks measure the current caption and font on each call.
 */
#include <vorn/toolkit/controls/Label.h>

#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/controls/ControlFill.h>
#include <vorn/toolkit/controls/Frames.h>
#include <vorn/toolkit/text/FontFace.h>
#include <vorn/toolkit/text/Utf8.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vorn {

TLabel::TLabel(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 65, 13);
}

void TLabel::Paint()
{
    TCanvas& canvas = Canvas();
    Fill(canvas, ClientRect(), BackgroundOf(*this));
    canvas.Font() = Font();
    DrawCaption(canvas, 0, 0, Caption(), Enabled());
}

void TLabel::DescribeAccessible(TAccessibleNode& node)
{
    TGraphicControl::DescribeAccessible(node);
    node.Role = TAccessibleRole::Label;
    node.Name = Caption();
    node.LabelFor = m_focusControl;
    node.Text = Caption();
    // One line from the top-left, as DrawCaption puts it.
    const auto advances = [this] {
        // left[i] is where code point i starts, with a last entry for the end: advances 6 and 4
        // give {0, 6, 10}, an empty caption {0}.
        const TFontFace& face = TFontFace::Get(Font().Name(), Font().Height(), Font().Bold());
        std::vector<int> left { 0 };
        for (const char32_t ch : FromUtf8(Caption()))
            left.push_back(left.back() + face.Advance(ch));
        return std::pair(std::move(left), face.LineHeight());
    };
    node.CharacterBox = [advances](int offset) {
        const auto [left, height] = advances();
        // With {0, 6, 10}, offset 1 gives 6 to 10, 2 or more an empty box at 10, and a negative
        // offset counts as 0.
        const size_t at = std::min(static_cast<size_t>(std::max(0, offset)), left.size() - 1);
        const int right = at + 1 < left.size() ? left[at + 1] : left[at];
        return TRect { left[at], 0, right, height };
    };
    node.OffsetAt = [advances](int x, int y) {
        const auto [left, height] = advances();
        if (y < 0 || y >= height || x < 0)
            return -1;
        // Right edges are exclusive: with {0, 6, 10}, x = 6 is character 1 and x = 10 is past the
        // text.
        for (size_t i = 0; i + 1 < left.size(); ++i)
            if (x < left[i + 1])
                return static_cast<int>(i);
        return -1;
    };
}

void TLabel::SetFocusControl(TControl* control)
{
    // FocusControl() goes by the guard, so the pointer and the guard change together.
    m_focusControl = control;
    m_focusGuard = control ? std::make_unique<TComponentGuard>(control) : nullptr;
}

} // namespace vorn
