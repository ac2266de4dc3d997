/*
 * Draws the label, button and check box, and turns mouse and key input into pushes. TButtonControl
 * holds the shared logic: m_tracking marks a push by mouse, m_spaceHeld one by the space bar, and
 * m_pressed is only how the face looks. A push starts on the way down and takes effect through
 * Pushed on release, unless it was cancelled in between. The Paint methods read the resulting
 * state, and a state change asks for a repaint through Invalidate.
 */
#include "toolkit/StdCtrls.h"

#include "toolkit/Bevel.h"

#include <utility>

namespace {

constexpr int kBoxSize = 13; // the check box's square
constexpr int kBoxGap = 4; // from the square to the caption

// A control that shows its parent's colour round its own drawing.
TColor BackgroundOf(const TControl& control)
{
    return control.Parent() ? control.Parent()->Color() : control.Color();
}

void Fill(TCanvas& canvas, const TRect& r, TColor color)
{
    canvas.Brush().SetColor(color);
    canvas.FillRect(r);
}

} // namespace

TLabel::TLabel(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 65, 13);
    SetControlStyle(ControlStyle() | csOpaque);
}

void TLabel::Paint()
{
    TCanvas& canvas = Canvas();
    Fill(canvas, ClientRect(), BackgroundOf(*this));
    canvas.Font() = Font();
    DrawCaption(canvas, 0, 0, Caption(), Enabled());
}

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

// Leaves early when nothing changes, so mouse moves and key repeats do not cause needless
// repaints.
void TButtonControl::SetPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Invalidate();
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft) {
        m_tracking = true;
        SetPressed(true);
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

// While the button is held, the face rises when the pointer leaves and sinks again when it
// returns; m_tracking stays set throughout.
void TButtonControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (m_tracking)
        SetPressed(ClientRect().Contains(X, Y));
    TWinControl::MouseMove(Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Worked out before m_tracking is cleared below. A release outside the control, or one whose
    // press began elsewhere, is no push.
    const bool pushed = Button == TMouseButton::mbLeft && m_tracking && ClientRect().Contains(X, Y);
    if (Button == TMouseButton::mbLeft) {
        m_tracking = false;
        SetPressed(false);
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
    if (pushed)
        Pushed(); // last: the handler may free the control
}

// With tracking off, a later MouseUp no longer counts as a push.
void TButtonControl::CaptureLost()
{
    m_tracking = false;
    SetPressed(false);
}

bool TButtonControl::DialogKey(TKey key, TShiftState shift)
{
    if (key != TKey::Space || (shift & (ssCtrl | ssAlt)))
        return false;
    // Held down, the key repeats: the control stays pushed until it goes up.
    m_spaceHeld = true;
    SetPressed(true);
    return true;
}

void TButtonControl::KeyUp(TKey& Key, TShiftState Shift)
{
    TWinControl::KeyUp(Key, Shift);
    // The flag is cleared only for Space. A Space released here but pressed while another control
    // had the focus finds it false and does nothing.
    if (Key != TKey::Space || !std::exchange(m_spaceHeld, false))
        return;
    // The face stays down if the mouse is still holding the control.
    SetPressed(m_tracking);
    Pushed(); // last: the handler may free the control
}

// Clearing m_spaceHeld is what cancels: a later KeyUp finds no push to finish.
void TButtonControl::DoExit()
{
    // Moving the focus away with Space held cancels the push.
    if (std::exchange(m_spaceHeld, false))
        SetPressed(false);
    TWinControl::DoExit();
}

// Return clicks at once on the way down, while Space goes to the base class and waits for its
// release.
bool TButton::DialogKey(TKey key, TShiftState shift)
{
    if (key != TKey::Return || (shift & (ssCtrl | ssAlt)))
        return TButtonControl::DialogKey(key, shift);
    Click();
    return true;
}

TCheckBox::TCheckBox(TComponent* AOwner)
    : TButtonControl(AOwner)
{
    SetBounds(0, 0, 97, 17);
}

// Clicks on a change made by code as well as by the user. The new value is stored first, so a
// click handler reads it, and a handler that sets the same value again ends at the check above
// instead of recursing.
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
    // Centred vertically: a height of 17 puts the box at (17 - 13) / 2 = 2.
    const TRect box = TRect::FromSize(0, (Height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    DrawSunkenEdge(canvas, box);
    Fill(canvas, Inset(box, 2), Pressed() || !Enabled() ? clBtnFace : clWindow);
    if (m_checked) {
        // The mark covers pixels 3 to 9 of the 13-pixel box, leaving 3 on either side.
        const uint32_t ink = PixelOf(Enabled() ? clWindowText : clGrayText);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 7; ++column)
                if (kCheckMark[row][column] == '#')
                    canvas.Fill(box.Left + 3 + column, box.Top + 3 + row, box.Left + 4 + column,
                        box.Top + 4 + row, ink);
    }
    canvas.Font() = Font();
    // The font has to be set before this line, as the text height is measured with it.
    const int x = kBoxSize + kBoxGap, y = (Height() - canvas.TextHeight()) / 2;
    DrawCaption(canvas, x, y, Caption(), Enabled());
    if (Focused()) {
        // One pixel wider than the caption on each side, then cut to the client area in case the
        // caption is too long.
        const TRect text { x - 1, y - 1, x + canvas.TextWidth(Caption()) + 1, y + canvas.TextHeight() + 1 };
        DrawFocusRect(canvas, text.Intersect(ClientRect()));
    }
}
