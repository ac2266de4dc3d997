#include <vorn/toolkit/controls/CheckBox.h>

#include <vorn/toolkit/controls/ControlFill.h>
#include <vorn/toolkit/controls/Frames.h>
#include <vorn/toolkit/core/UserActions.h>

namespace vorn {

namespace {

constexpr int kBoxSize = 13; // the check box's square
constexpr int kBoxGap = 4; // from the square to the caption

} // namespace

TCheckBox::TCheckBox(TComponent* AOwner)
    : TButtonControl(AOwner)
{
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    Invalidate();
    Click();
}

void TCheckBox::Paint()
{
    // The mark, row by row, for the 7 x 7 pixels inside the box's inner frame.
    static constexpr const char* kCheckMark[] = {
        "......#",
        ".....##",
        "#...###",
        "##.###.",
        "#####..",
        ".###...",
        "..#....",
    };
    TCanvas& canvas = Canvas();
    Fill(canvas, ClientRect(), BackgroundOf(*this));
    const TRect box = TRect::FromSize(0, (Height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    DrawSunkenEdge(canvas, box);
    Fill(canvas, Inset(box, 2), Pressed() || !Enabled() ? clBtnFace : clWindow);
    if (m_checked) {
        const uint32_t ink = PixelOf(Enabled() ? clWindowText : clGrayText);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 7; ++column)
                if (kCheckMark[row][column] == '#')
                    canvas.Fill(box.Left + 3 + column, box.Top + 3 + row, box.Left + 4 + column,
                        box.Top + 4 + row, ink);
    }
    canvas.Font() = Font();
    const int x = kBoxSize + kBoxGap, y = (Height() - canvas.TextHeight()) / 2;
    DrawCaption(canvas, x, y, Caption(), Enabled());
    if (Focused()) {
        const TRect text { x - 1, y - 1, x + canvas.TextWidth(Caption()) + 1, y + canvas.TextHeight() + 1 };
        DrawFocusRect(canvas, text.Intersect(ClientRect()));
    }
}

void TCheckBox::DescribeAccessible(TAccessibleNode& node)
{
    TButtonControl::DescribeAccessible(node);
    node.Role = TAccessibleRole::CheckBox;
    node.Name = Caption();
    node.Set(TAccessibleState::Checkable);
    node.Set(TAccessibleState::Checked, m_checked);
    node.Actions.push_back(UserAction(*this, "click", "Toggles the check box", [this] { Pushed(); }));
}

} // namespace vorn
