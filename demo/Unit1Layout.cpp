/*
 * Holds the main window as data: one record for the window, one for each control in it, and a
 * table that ties handler names to methods of TForm1. The constructor of TForm1 hands all three to
 * LoadLayout and then finds the controls by name. The parts are joined by strings the compiler
 * does not check, so a control or handler must be renamed in every place that spells it.
 */
#include "demo/Unit1Layout.h"

#include <array>

namespace {

constexpr TFontSpec kSans11 { "MS Sans Serif", -11 };
constexpr TFontSpec kSans13 { "MS Sans Serif", -13 };
constexpr TFontSpec kSans13Bold { "MS Sans Serif", -13, true };
constexpr TFontSpec kCourier13Bold { "Courier New", -13, true };
// The one font here with a colour of its own; the others leave that to the default of TFontSpec.
constexpr TFontSpec kButtonFont { "MS Sans Serif", -13, true, clRed };

// clang-format off
const TStoredComponent kWindow {
    "TForm", "Form1", 205, 28, 700, 725,
    { { "Caption", "vornColorPicker" }, { "Color", clBtnFace }, { "Font", kSans11 }, { "KeyPreview", true },
      { "Position", TIdent { "poScreenCenter" } } },
    { { "OnCreate", "FormCreate" }, { "OnDestroy", "FormDestroy" }, { "OnKeyPress", "FormKeyPress" } },
};

// GroupIndex 1 joins the two direction buttons and 2 the three depth buttons, and Down marks the
// one pressed at the start. FormCreate makes the picker without reading the starting texts, Down
// or Checked values, so one changed here alone would show a setting the picker does not have.
// TabOrder runs from the button (0) through the edits (1 to 4) to the check boxes (5 to 7). The
// size 19 must follow the number of entries. The place and size of PaintBox1 are repeated in
// bench/bare_xlib.cpp.
const std::array<TStoredComponent, 19> kControls { {
    // class           name            left  top  width height  properties, then events
    { "TPaintBox",    "PaintBox1",     392, 512, 249, 65,  {},
        { { "OnPaint", "PaintBox1Paint" } } },
    { "TSpeedButton", "SpeedButton1",  536, 216,  97, 33,
        { { "Caption", "horizontal" }, { "Font", kSans13Bold }, { "GroupIndex", 1 }, { "Down", true } },
        { { "OnClick", "SpeedButton1Click" } } },
    { "TSpeedButton", "SpeedButton2",  536, 256,  97, 33,
        { { "Caption", "vertical" }, { "Font", kSans13Bold }, { "GroupIndex", 1 } },
        { { "OnClick", "SpeedButton1Click" } } },
    { "TSpeedButton", "SpeedButton3",  536, 312,  97, 33,
        { { "Caption", "8 color" }, { "Font", kSans13Bold }, { "GroupIndex", 2 } },
        { { "OnClick", "SpeedButton3Click" } } },
    { "TSpeedButton", "SpeedButton4",  536, 352,  97, 33,
        { { "Caption", "64 color" }, { "Font", kSans13Bold }, { "GroupIndex", 2 } },
        { { "OnClick", "SpeedButton3Click" } } },
    { "TSpeedButton", "SpeedButton5",  536, 392,  97, 33,
        { { "Caption", "512 color" }, { "Font", kSans13Bold }, { "GroupIndex", 2 }, { "Down", true } },
        { { "OnClick", "SpeedButton3Click" } } },
    { "TButton",      "Button1",       392, 464,  89, 33,
        { { "Caption", "invalidate" }, { "Font", kButtonFont }, { "TabOrder", 0 } },
        { { "OnClick", "Button1Click" } } },
    { "TEdit",        "Edit1",         392, 216, 121, 24,
        { { "Text", "4" }, { "Font", kCourier13Bold }, { "TabOrder", 1 } } },
    { "TEdit",        "Edit2",         392, 256, 121, 24,
        { { "Text", "$ffffff" }, { "Font", kCourier13Bold }, { "TabOrder", 2 } } },
    { "TEdit",        "Edit3",         392, 288, 121, 24,
        { { "Text", "$000000" }, { "Font", kCourier13Bold }, { "TabOrder", 3 } } },
    { "TEdit",        "Edit4",         392, 328, 121, 24,
        { { "Text", "10" }, { "Font", kCourier13Bold }, { "TabOrder", 4 } } },
    { "TLabel",       "Label1",        312, 224,  74, 16,
        { { "Caption", "border-width" }, { "Font", kSans13 }, { "FocusControl", "Edit1" } } },
    { "TLabel",       "Label2",        312, 264,  68, 16,
        { { "Caption", "border-light" }, { "Font", kSans13 }, { "FocusControl", "Edit2" } } },
    { "TLabel",       "Label3",        312, 296,  71, 16,
        { { "Caption", "border-dark" }, { "Font", kSans13 }, { "FocusControl", "Edit3" } } },
    { "TLabel",       "Label4",        280, 336, 104, 16,
        { { "Caption", "color-square-size" }, { "Font", kSans13 }, { "FocusControl", "Edit4" } } },
    { "TCheckBox",    "CheckBox1",     392, 368,  97, 17,
        { { "Caption", "visible" }, { "Font", kSans13 }, { "Checked", true }, { "TabOrder", 5 } },
        { { "OnClick", "CheckBox1Click" } } },
    { "TCheckBox",    "CheckBox2",     392, 400,  97, 17,
        { { "Caption", "enabled" }, { "Font", kSans13 }, { "Checked", true }, { "TabOrder", 6 } },
        { { "OnClick", "CheckBox2Click" } } },
    { "TCheckBox",    "CheckBox3",     392, 432,  97, 17,
        { { "Caption", "own palette" }, { "Font", kSans13 }, { "TabOrder", 7 } },
        { { "OnClick", "CheckBox3Click" } } },
    { "TLabel",       "Label5",        352, 536,  30, 16,
        { { "Caption", "color" }, { "Font", kSans13 }, { "FocusControl", "PaintBox1" } } },
} };

// selcolor is published too, but only code binds it: to the picker's OnSelect.
const std::array<TPublishedMethod<TForm1>, 10> kMethods { {
    { "PaintBox1Paint",    &TForm1::PaintBox1Paint },
    { "Button1Click",      &TForm1::Button1Click },
    { "FormCreate",        &TForm1::FormCreate },
    { "FormDestroy",       &TForm1::FormDestroy },
    { "SpeedButton1Click", &TForm1::SpeedButton1Click },
    { "FormKeyPress",      &TForm1::FormKeyPress },
    { "SpeedButton3Click", &TForm1::SpeedButton3Click },
    { "CheckBox1Click",    &TForm1::CheckBox1Click },
    { "CheckBox2Click",    &TForm1::CheckBox2Click },
    { "CheckBox3Click",    &TForm1::CheckBox3Click },
} };
// clang-format on

} // namespace

// KeyPreview in this record lets FormKeyPress see Enter while an edit has the focus. The size of
// 700 x 725 is repeated in the benchmarks, which should change with it.
const TStoredComponent& Form1Window()
{
    return kWindow;
}

// The span points into a constant table of this file and copies nothing. That table may be filled
// only during start-up, so initialisers of globals in other files should not call this.
std::span<const TStoredComponent> Form1Controls()
{
    return kControls;
}

// Every event name used in kWindow and kControls has its entry here, and a new handler needs one
// too. One entry can serve several controls, as SpeedButton3Click does for the three depth
// buttons.
std::span<const TPublishedMethod<TForm1>> Form1Methods()
{
    return kMethods;
}
