#pragma once

#include <vorn/picker/vornColorpicker.h>
#include <vorn/toolkit/Buttons.h>
#include <vorn/toolkit/ExtCtrls.h>
#include <vorn/toolkit/Forms.h>
#include <vorn/toolkit/StdCtrls.h>

#include <cstdint>

using namespace vorn;

/// The demo's one window: a picker at the top left, a swatch of the last selected colour, and the
/// controls that change the picker while the program runs.
class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* AOwner);
    ~TForm1() override;

    // The controls of the layout, owned by the window.
    TPaintBox* PaintBox1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TSpeedButton* SpeedButton5 = nullptr;
    TButton* Button1 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TEdit* Edit3 = nullptr;
    TEdit* Edit4 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TCheckBox* CheckBox2 = nullptr;
    TCheckBox* CheckBox3 = nullptr;
    TLabel* Label5 = nullptr;

    // Handlers, bound by the layout (and selcolor by FormCreate).
    void PaintBox1Paint(TObject* Sender);
    void Button1Click(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void FormKeyPress(TObject* Sender, char32_t& Key);
    void SpeedButton3Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void CheckBox2Click(TObject* Sender);
    void CheckBox3Click(TObject* Sender);
    void selcolor(TObject* sender, int32_t color);

    /// Off by default, and the window keeps its specified focus and tab order. On (a screen
    /// reader runs, or the user asked for it), the picker takes the keyboard too, so that a
    /// colour can be chosen without a mouse.
    void SetKeyboardUse(bool on);
};

/// The main window; set as soon as its construction starts.
extern TForm1* Form1;
/// The one picker, from FormCreate to FormDestroy; it does not own it.
extern TvornColorPicker* Picker;
/// The colour the swatch shows.
extern TColor SelectedColor;
/// The window's own level table, for "own palette".
extern const TLevelTable OwnPalette;
