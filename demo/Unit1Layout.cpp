#include "demo/Unit1Layout.h"

#include <array>

namespace {

constexpr TFontSpec kSans11 { "MS Sans Serif", -11 };
constexpr TFontSpec kSans13 { "MS Sans Serif", -13 };
constexpr TFontSpec kSans13Bold { "MS Sans Serif", -13, true };
constexpr TFontSpec kCourier13Bold { "Courier New", -13, true };
constexpr TFontSpec kButtonFont { "MS Sans Serif", -13, true, clRed };

// clang-format off
const std::array<TLayoutRow, 19> kControls { {
    // kind            name            left  top  width height caption          font            group down  checked tab  events
    { "TPaintBox",    "PaintBox1",     392, 512, 249, 65,  nullptr,           std::nullopt,   0, false, false, -1, { { { "OnPaint", "PaintBox1Paint" } } } },
    { "TSpeedButton", "SpeedButton1",  536, 216,  97, 33,  "horizontal",      kSans13Bold,    1, true,  false, -1, { { { "OnClick", "SpeedButton1Click" } } } },
    { "TSpeedButton", "SpeedButton2",  536, 256,  97, 33,  "vertical",        kSans13Bold,    1, false, false, -1, { { { "OnClick", "SpeedButton1Click" } } } },
    { "TSpeedButton", "SpeedButton3",  536, 312,  97, 33,  "8 color",         kSans13Bold,    2, false, false, -1, { { { "OnClick", "SpeedButton3Click" } } } },
    { "TSpeedButton", "SpeedButton4",  536, 352,  97, 33,  "64 color",        kSans13Bold,    2, false, false, -1, { { { "OnClick", "SpeedButton3Click" } } } },
    { "TSpeedButton", "SpeedButton5",  536, 392,  97, 33,  "512 color",       kSans13Bold,    2, true,  false, -1, { { { "OnClick", "SpeedButton3Click" } } } },
    { "TButton",      "Button1",       392, 464,  89, 33,  "invalidate",      kButtonFont,    0, false, false,  0, { { { "OnClick", "Button1Click" } } } },
    { "TEdit",        "Edit1",         392, 216, 121, 24,  "4",               kCourier13Bold, 0, false, false,  1, {} },
    { "TEdit",        "Edit2",         392, 256, 121, 24,  "$ffffff",         kCourier13Bold, 0, false, false,  2, {} },
    { "TEdit",        "Edit3",         392, 288, 121, 24,  "$000000",         kCourier13Bold, 0, false, false,  3, {} },
    { "TEdit",        "Edit4",         392, 328, 121, 24,  "10",              kCourier13Bold, 0, false, false,  4, {} },
    { "TLabel",       "Label1",        312, 224,  74, 16,  "border-width",    kSans13,        0, false, false, -1, {} },
    { "TLabel",       "Label2",        312, 264,  68, 16,  "border-light",    kSans13,        0, false, false, -1, {} },
    { "TLabel",       "Label3",        312, 296,  71, 16,  "border-dark",     kSans13,        0, false, false, -1, {} },
    { "TLabel",       "Label4",        280, 336, 104, 16,  "color-square-size", kSans13,      0, false, false, -1, {} },
    { "TCheckBox",    "CheckBox1",     392, 368,  97, 17,  "visible",         kSans13,        0, false, true,   5, { { { "OnClick", "CheckBox1Click" } } } },
    { "TCheckBox",    "CheckBox2",     392, 400,  97, 17,  "enabled",         kSans13,        0, false, true,   6, { { { "OnClick", "CheckBox2Click" } } } },
    { "TCheckBox",    "CheckBox3",     392, 432,  97, 17,  "own palette",     kSans13,        0, false, false,  7, { { { "OnClick", "CheckBox3Click" } } } },
    { "TLabel",       "Label5",        352, 536,  30, 16,  "color",           kSans13,        0, false, false, -1, {} },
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

const TFormRow kForm1Row {
    "Form1",
    "vornColorPicker",
    205,
    28,
    700,
    725,
    clBtnFace,
    kSans11,
    true,
    TPosition::poScreenCenter,
    { { { "OnCreate", "FormCreate" }, { "OnDestroy", "FormDestroy" }, { "OnKeyPress", "FormKeyPress" } } },
};

std::span<const TLayoutRow> Form1Controls()
{
    return kControls;
}

std::span<const TPublishedMethod<TForm1>> Form1Methods()
{
    return kMethods;
}
