#include <vorn/toolkit/controls/CheckBox.h>

#include <vorn/toolkit/base/Rounding.h>
#include <vorn/toolkit/controls/ControlFill.h>
#include <vorn/toolkit/controls/Frames.h>
#include <vorn/toolkit/core/UserActions.h>

#include <algorithm>

namespace vorn {

namespace {

constexpr int kBoxSize = 13; // the check box's square
constexpr int kBoxGap = 4; // from the square to the caption

// The mark's 7 columns: each a run of 3 rows from its top row, a stroke down and up again.
constexpr int kMarkTops[] = { 2, 3, 4, 3, 2, 1, 0 };
constexpr int kMarkSide = 7, kMarkStroke = 3;

// The check mark with its top-left at (x, y). At a whole scale each of its pixels is scale x scale
// device pixels; at another, each device column takes its stroke's top from where the column's
// middle lies along the mark, and every column the same device length of stroke, so the mark is a
// smooth stroke of one thickness wherever it falls.
void DrawCheckMark(TCanvas& canvas, int x, int y, uint32_t ink)
{
    const TRect d = canvas.DeviceRect({ x, y, x + kMarkSide, y + kMarkSide });
    const TDeviceScale& scale = canvas.DeviceScale();
    if (scale.Whole()) {
        for (int column = 0; column < kMarkSide; ++column)
            canvas.Fill(
                x + column, y + kMarkTops[column], x + column + 1, y + kMarkTops[column] + kMarkStroke, ink);
        return;
    }
    const double s = scale.Value();
    const auto stroke = static_cast<int>(scale.Edge(kMarkStroke));
    for (int dx = d.Left; dx < d.Right; ++dx) {
        const double along = std::clamp((dx - d.Left + 0.5) / s - 0.5, 0.0, kMarkSide - 1.0);
        const auto column = std::min(static_cast<int>(along), kMarkSide - 2);
        const double top = kMarkTops[column] + (kMarkTops[column + 1] - kMarkTops[column]) * (along - column);
        const int from = d.Top + static_cast<int>(Floor(top * s + 0.5));
        canvas.FillDevice({ dx, from, dx + 1, from + stroke }, ink);
    }
}

} // namespace

TCheckBox::TCheckBox(TComponent* AOwner)
    : TButtonControl(AOwner)
{
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool checked)
{
    // Setting the same state again runs no OnClick, so a handler may repeat the current value
    // without recursing.
    if (checked == m_checked)
        return;
    m_checked = checked;
    Invalidate();
    // Last, since the handler may free the control.
    Click();
}

void TCheckBox::Paint()
{
    TCanvas& canvas = Canvas();
    Fill(canvas, ClientRect(), BackgroundOf(*this));
    const TRect box = TRect::FromSize(0, (Height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    // The field under the edge: at a fractional scale the edge's rings, a line width each, cover
    // more or less than their logical pixels.
    Fill(canvas, box, Pressed() || !Enabled() ? clBtnFace : clWindow);
    DrawSunkenEdge(canvas, box);
    if (m_checked)
        DrawCheckMark(canvas, box.Left + 3, box.Top + 3, PixelOf(Enabled() ? clWindowText : clGrayText));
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
