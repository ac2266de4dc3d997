/*
 * Runs the demo's main window: settings typed or clicked in its controls go to one colour picker,
 * and the colour picked there comes back to a swatch. The constructor loads the layout and looks
 * up the controls, then FormCreate adds the picker. A selection arrives in selcolor, which stores
 * it in SelectedColor and invalidates PaintBox1, whose paint handler reads it from there. The
 * button and check box handlers use Picker unchecked, so they may run only between FormCreate and
 * FormDestroy.
 */
#include "demo/Unit1.h"

#include "demo/Unit1Layout.h"
#include <vorn/toolkit/SysUtils.h>

using namespace vorn;

TForm1* Form1 = nullptr;
TvornColorPicker* Picker = nullptr;
TColor SelectedColor = 0x808080;
// CheckBox3Click hands out this table's address, which stays valid because the table lives as long
// as the program.
const TLevelTable OwnPalette { 255, 208, 128, 96, 64, 160, 176, 192 };

TForm1::TForm1(TComponent* AOwner)
    : TForm(AOwner)
{
    // Set before the load, so code running during it can already reach the form through the
    // global.
    Form1 = this;
    LoadLayout(*this, Form1Window(), Form1Controls(), Form1Methods());
    PaintBox1 = LaidOut<TPaintBox>(*this, "PaintBox1");
    SpeedButton1 = LaidOut<TSpeedButton>(*this, "SpeedButton1");
    SpeedButton2 = LaidOut<TSpeedButton>(*this, "SpeedButton2");
    SpeedButton3 = LaidOut<TSpeedButton>(*this, "SpeedButton3");
    SpeedButton4 = LaidOut<TSpeedButton>(*this, "SpeedButton4");
    SpeedButton5 = LaidOut<TSpeedButton>(*this, "SpeedButton5");
    Button1 = LaidOut<TButton>(*this, "Button1");
    Edit1 = LaidOut<TEdit>(*this, "Edit1");
    Edit2 = LaidOut<TEdit>(*this, "Edit2");
    Edit3 = LaidOut<TEdit>(*this, "Edit3");
    Edit4 = LaidOut<TEdit>(*this, "Edit4");
    Label1 = LaidOut<TLabel>(*this, "Label1");
    Label2 = LaidOut<TLabel>(*this, "Label2");
    Label3 = LaidOut<TLabel>(*this, "Label3");
    Label4 = LaidOut<TLabel>(*this, "Label4");
    CheckBox1 = LaidOut<TCheckBox>(*this, "CheckBox1");
    CheckBox2 = LaidOut<TCheckBox>(*this, "CheckBox2");
    CheckBox3 = LaidOut<TCheckBox>(*this, "CheckBox3");
    Label5 = LaidOut<TLabel>(*this, "Label5");
}

TForm1::~TForm1()
{
    // If a second form has been constructed since, the global points to that one and must survive
    // this form's end.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate(TObject*)
{
    Picker = new TvornColorPicker(this);
    Picker->SetParent(this);
    Picker->SetLeft(10);
    Picker->SetTop(10);
    Picker->OnSelect = Bind(this, &TForm1::selcolor);
    // selcolor has not run yet, so the starting colour's name is set here.
    PaintBox1->AccessibleDescription = ColorName(SelectedColor);
}

void TForm1::SetKeyboardUse(bool on)
{
    // Picker is null before FormCreate and after FormDestroy; the buttons are switched either way.
    if (Picker)
        Picker->SetKeyboardSelect(on);
    // Each stand-in joins the tab order last: after every specified stop and the picker, the
    // panel's buttons top to bottom.
    for (TSpeedButton* button : { SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5 })
        button->SetKeyboardUse(on);
}

void TForm1::FormDestroy(TObject*)
{
    delete Picker;
    // The null is what FormKeyPress and SetKeyboardUse test, so it must follow the delete.
    Picker = nullptr;
}

void TForm1::selcolor(TObject*, int32_t color)
{
    SelectedColor = color;
    PaintBox1->AccessibleDescription = ColorName(color); // what a screen reader says of the swatch
    PaintBox1->Invalidate();
}

void TForm1::PaintBox1Paint(TObject*)
{
    TCanvas& canvas = PaintBox1->Canvas();
    const TRect all { 0, 0, PaintBox1->Width(), PaintBox1->Height() };
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(clBlack);
    canvas.Brush().SetColor(SelectedColor);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.FillRect(all);
    // The fill covers the whole box, so the black frame has to come after it, with a clear brush
    // to leave the colour showing.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Rectangle(all);
}

// Text that is not a number is ignored without a word; the field keeps what was typed.
void TForm1::FormKeyPress(TObject*, char32_t& Key)
{
    if (Key != U'\r' || !Picker)
        return;
    TWinControl* focused = ActiveControl();
    std::string text;
    if (focused == Edit1)
        text = Edit1->Text();
    else if (focused == Edit2)
        text = Edit2->Text();
    else if (focused == Edit3)
        text = Edit3->Text();
    else if (focused == Edit4)
        text = Edit4->Text();
    // With the focus outside the four fields, text stays empty, and even a converted value would
    // match no branch below.
    int32_t value = 0;
    try {
        // For the size fields, 300 converts here but reaches the picker as 44 (300 - 256), and -1
        // as 255.
        value = StrToInt(text);
    } catch (const EConvertError&) {
        return;
    }
    // The size fields take the low byte, which the picker then clamps; colours take all 32 bits.
    if (focused == Edit1)
        Picker->Setborder(static_cast<uint8_t>(value));
    else if (focused == Edit2)
        Picker->Setborderlight(value);
    else if (focused == Edit3)
        Picker->Setborderdark(value);
    else if (focused == Edit4)
        Picker->SetCsquare(static_cast<uint8_t>(value));
}

void TForm1::SpeedButton1Click(TObject* Sender)
{
    // Any sender other than SpeedButton1 turns the picker vertical.
    Picker->Setdirection(Sender == SpeedButton1 ? Tcolorboxdir::cbHor : Tcolorboxdir::cbVert);
}

void TForm1::SpeedButton3Click(TObject* Sender)
{
    // Here an unknown sender changes nothing, as there is no final else.
    if (Sender == SpeedButton3)
        Picker->Setcolordepth(TcolorDepth::cb8);
    else if (Sender == SpeedButton4)
        Picker->Setcolordepth(TcolorDepth::cb64);
    else if (Sender == SpeedButton5)
        Picker->Setcolordepth(TcolorDepth::cb512);
}

void TForm1::CheckBox1Click(TObject*)
{
    Picker->Setvisible(CheckBox1->Checked());
}

void TForm1::CheckBox2Click(TObject*)
{
    Picker->Setenabled(CheckBox2->Checked());
}

void TForm1::CheckBox3Click(TObject*)
{
    // Unticking passes null in place of a table.
    Picker->SetPalette(CheckBox3->Checked() ? &OwnPalette : nullptr);
}

void TForm1::Button1Click(TObject*)
{
    Picker->Invalidate();
}
