#include <vorn/toolkit/controls/SpeedButton.h>

#include <vorn/toolkit/controls/FocusStandIn.h>
#include <vorn/toolkit/controls/Frames.h>
#include <vorn/toolkit/core/ComponentGuard.h>
#include <vorn/toolkit/core/UserActions.h>
#include <vorn/toolkit/core/WinControl.h>

#include <utility>

namespace vorn {

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton()
{
    delete m_focus; // first, while the button it asks is whole
}

void TSpeedButton::SetKeyboardUse(bool on)
{
    if (on == KeyboardUse())
        return;
    if (on) {
        m_focus = new TFocusStandIn(*this, [this] { Clicked(); });
        m_focus->SetParent(Parent());
    } else {
        delete std::exchange(m_focus, nullptr); // gives up the focus if it has it
    }
    Invalidate();
}

void TSpeedButton::SetParent(TWinControl* parent)
{
    TGraphicControl::SetParent(parent);
    if (m_focus)
        m_focus->SetParent(parent);
}

bool TSpeedButton::ShowsFocusMark() const
{
    return m_focus && m_focus->Focused();
}

void TSpeedButton::SetGroupIndex(int groupIndex)
{
    // Stored before the branches because SetDown() and RaiseOthers() both read it.
    m_groupIndex = groupIndex;
    if (m_groupIndex == 0)
        SetDown(false);
    else if (m_down)
        RaiseOthers();
}

void TSpeedButton::SetDown(bool down)
{
    if (m_groupIndex == 0)
        down = false;
    if (down == m_down)
        return;
    if (down)
        RaiseOthers();
    m_down = down;
    Invalidate();
}

void TSpeedButton::RaiseOthers()
{
    TWinControl* parent = Parent();
    if (!parent)
        return;
    // The search covers one parent's controls, so equal indexes under different parents are
    // separate groups.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
        if (other && other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
            other->m_down = false;
            other->Invalidate();
        }
    }
}

void TSpeedButton::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect r = ClientRect();
    const bool pressed = m_push.Pressed();
    const bool sunken = m_down || pressed;
    // The face under the edge: at a fractional scale the edge's rings, a line width each, cover more
    // or less than their logical pixels.
    if (m_down && !pressed)
        DrawDitheredFace(canvas, r);
    else
        canvas.Fill(0, 0, r.Right, r.Bottom, PixelOf(clBtnFace));
    if (sunken)
        DrawSunkenEdge(canvas, r);
    else
        DrawRaisedEdge(canvas, r);
    canvas.Font() = Font();
    const TPoint at = CentredCaption(canvas, r, Caption());
    const int shift = sunken ? 1 : 0; // the caption sinks with the face
    DrawCaption(canvas, at.X + shift, at.Y + shift, Caption(), Enabled());
    if (ShowsFocusMark())
        DrawFocusRect(canvas, Inset(r, 3));
}

// The second press of a double click comes with ssDouble; it is a press like any other.
void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft && Enabled())
        m_push.Press();
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
    // Moves are passed on even with no press in progress; Pressed() then ignores m_over, so
    // hovering causes no repaint.
    m_push.Move(Over(X, Y));
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // When the button is disabled or the pointer is off it, Release() gets false but still ends
    // the tracking, so the pushed look goes without a click.
    const bool click = Button == TMouseButton::mbLeft && m_push.Release(Enabled() && Over(X, Y));
    const TComponentGuard alive(this);
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (click && alive.Alive()) // OnMouseUp may have freed the button
        Clicked();
}

void TSpeedButton::Clicked()
{
    // The group changes first, so the handler sees the new state; a button that is down stays
    // down and its handler runs again.
    if (m_groupIndex > 0) {
        if (!m_down)
            SetDown(true);
        else if (m_allowAllUp)
            SetDown(false);
    }
    // Comes last, so no member is read here after the handler has run.
    Click();
}

void TSpeedButton::DescribeAccessible(TAccessibleNode& node)
{
    TGraphicControl::DescribeAccessible(node);
    node.Role = TAccessibleRole::ToggleButton;
    node.Name = Caption();
    node.Set(TAccessibleState::Pressed, m_down || m_push.Pressed());
    node.Actions.push_back(UserAction(*this, "click", "Clicks the button", [this] { Clicked(); }));
    if (m_focus)
        m_focus->DescribeFocus(node);
}

} // namespace vorn
