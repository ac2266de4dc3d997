#include "toolkit/layout/Layout.h"

#include "toolkit/controls/Button.h"
#include "toolkit/controls/CheckBox.h"
#include "toolkit/controls/Edit.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/PaintBox.h"
#include "toolkit/controls/SpeedButton.h"

namespace {

template <class T> TControl* Make(TComponent* owner)
{
    return new T(owner);
}

struct TKind {
    std::string_view Name;
    TControl* (*Create)(TComponent*);
};

constexpr TKind kKinds[] = {
    { "TPaintBox", Make<TPaintBox> },
    { "TLabel", Make<TLabel> },
    { "TButton", Make<TButton> },
    { "TEdit", Make<TEdit> },
    { "TCheckBox", Make<TCheckBox> },
    { "TSpeedButton", Make<TSpeedButton> },
};

TFont FontOf(const TFontSpec& stored)
{
    TFont font;
    font.SetName(stored.Name);
    font.SetHeight(stored.Height);
    font.SetStyle(stored.Bold ? fsBold : 0);
    font.SetColor(stored.Color);
    return font;
}

} // namespace

TControl* CreateControlOfKind(std::string_view kind, TComponent* owner)
{
    for (const TKind& k : kKinds)
        if (k.Name == kind)
            return k.Create(owner);
    return nullptr;
}

void ApplyStoredState(TControl& control, const TLayoutRow& row)
{
    control.SetBounds(row.Left, row.Top, row.Width, row.Height);
    if (row.Caption)
        control.SetCaption(row.Caption);
    if (row.Font)
        control.SetFont(FontOf(*row.Font));
    if (auto* button = dynamic_cast<TSpeedButton*>(&control)) {
        button->SetGroupIndex(row.GroupIndex);
        button->SetDown(row.Down);
    }
    if (auto* box = dynamic_cast<TCheckBox*>(&control))
        box->SetChecked(row.Checked);
    if (auto* windowed = dynamic_cast<TWinControl*>(&control); windowed && row.TabOrder >= 0)
        windowed->SetTabOrder(row.TabOrder);
}

void ApplyStoredState(TForm& form, const TFormRow& row)
{
    form.SetName(row.Name);
    form.SetCaption(row.Caption);
    form.SetBounds(row.Left, row.Top, row.Width, row.Height);
    form.SetColor(row.Color);
    form.SetFont(FontOf(row.Font));
    form.SetKeyPreview(row.KeyPreview);
    form.SetPosition(row.Position);
}

bool SetEvent(TControl& control, std::string_view event, const TNotifyEvent& handler)
{
    if (event == "OnClick") {
        control.OnClick = handler;
        return true;
    }
    if (auto* box = dynamic_cast<TPaintBox*>(&control); box && event == "OnPaint") {
        box->OnPaint = handler;
        return true;
    }
    if (auto* form = dynamic_cast<TForm*>(&control)) {
        if (event == "OnCreate") {
            form->OnCreate = handler;
            return true;
        }
        if (event == "OnDestroy") {
            form->OnDestroy = handler;
            return true;
        }
    }
    return false;
}

bool SetEvent(TControl& control, std::string_view event, const TKeyPressEvent& handler)
{
    if (auto* windowed = dynamic_cast<TWinControl*>(&control); windowed && event == "OnKeyPress") {
        windowed->OnKeyPress = handler;
        return true;
    }
    return false;
}
