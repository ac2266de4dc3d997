#include <vorn/toolkit/controls/Button.h>

#include <vorn/toolkit/controls/ControlFill.h>
#include <vorn/toolkit/controls/Frames.h>
#include <vorn/toolkit/core/UserActions.h>

namespace vorn {

TButton::TButton(TComponent* AOwner)
    : TButtonControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
}

void TButton::Click()
{
    TWinControl::Click();
}

void TButton::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect r = ClientRect();
    Fill(canvas, r, Color());
    if (Pressed())
        DrawPushedEdge(canvas, r);
    else
        DrawRaisedEdge(canvas, r);
    canvas.Font() = Font();
    const TPoint at = CentredCaption(canvas, r, Caption());
    const int shift = Pressed() ? 1 : 0; // the caption sinks with the face
    DrawCaption(canvas, at.X + shift, at.Y + shift, Caption(), Enabled());
    if (Focused())
        DrawFocusRect(canvas, Inset(r, 4));
}

bool TButton::DialogKey(TKey key, TShiftState shift)
{
    // Shift+Enter still clicks; Space goes on to the base, which starts a push.
    if (key != TKey::Return || (shift & (ssCtrl | ssAlt)))
        return TButtonControl::DialogKey(key, shift);
    // The handler may free the button, so no member is touched after this.
    Click();
    return true;
}

void TButton::DescribeAccessible(TAccessibleNode& node)
{
    TButtonControl::DescribeAccessible(node);
    node.Role = TAccessibleRole::PushButton;
    node.Name = Caption();
    node.Set(TAccessibleState::Pressed, Pressed());
    node.Actions.push_back(UserAction(*this, "click", "Clicks the button", [this] { Click(); }));
}

} // namespace vorn
