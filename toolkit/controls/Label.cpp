#include <vorn/toolkit/controls/Label.h>

#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/controls/ControlFill.h>
#include <vorn/toolkit/controls/Frames.h>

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
}

void TLabel::SetFocusControl(TControl* control)
{
    m_focusControl = control;
    m_focusGuard = control ? std::make_unique<TComponentGuard>(control) : nullptr;
}

} // namespace vorn
