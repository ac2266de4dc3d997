#pragma once

#include "toolkit/window/Form.h"

#include <array>
#include <cassert>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

/// A font as a layout stores it.
struct TFontSpec {
    const char* Name;
    int Height;
    bool Bold = false;
    TColor Color = clWindowText;
};

/// An event of a control bound to a published method of the form, both by name.
struct TEventBinding {
    const char* Event = nullptr;
    const char* Method = nullptr;
};

/// The stored state of one control of a window's layout.
struct TLayoutRow {
    const char* Kind; ///< class name: "TPaintBox", "TLabel", "TButton", "TEdit", "TCheckBox", "TSpeedButton"
    const char* Name;
    int Left, Top, Width, Height;
    const char* Caption = nullptr; ///< caption, or an edit's text
    std::optional<TFontSpec> Font = std::nullopt; ///< none: the window's font
    int GroupIndex = 0;
    bool Down = false;
    bool Checked = false;
    int TabOrder = -1; ///< -1 for controls without a window
    std::array<TEventBinding, 2> Events = {};
};

/// The stored state of the window itself.
struct TFormRow {
    const char* Name;
    const char* Caption;
    int Left, Top, Width, Height;
    TColor Color;
    TFontSpec Font;
    bool KeyPreview;
    TPosition Position;
    std::array<TEventBinding, 3> Events = {};
};

/// A published method of a form, by which a layout binds events.
template <class F> struct TPublishedMethod {
    const char* Name;
    std::variant<void (F::*)(TObject*), void (F::*)(TObject*, char32_t&)> Method;
};

/// Creates a control of a registered kind, or nullptr for an unknown kind.
TControl* CreateControlOfKind(std::string_view kind, TComponent* owner);
/// Applies a control's stored state (everything but its events).
void ApplyStoredState(TControl& control, const TLayoutRow& row);
/// Applies the window's stored state (everything but its events).
void ApplyStoredState(TForm& form, const TFormRow& row);
/// Sets a named event of a control or form; false when the control has no such event.
bool SetEvent(TControl& control, std::string_view event, const TNotifyEvent& handler);
bool SetEvent(TControl& control, std::string_view event, const TKeyPressEvent& handler);

/// Builds a window from its layout: the window's state, then each control in order, each with its
/// stored state before its events, so that no handler runs while the window is being built.
template <class F>
void LoadLayout(F& form, const TFormRow& formRow, std::span<const TLayoutRow> rows,
    std::span<const TPublishedMethod<F>> methods)
{
    const auto bind = [&](TControl& control, const TEventBinding& binding) {
        if (!binding.Event)
            return;
        for (const TPublishedMethod<F>& m : methods) {
            if (std::strcmp(m.Name, binding.Method) != 0)
                continue;
            bool bound = std::visit(
                [&](auto method) { return SetEvent(control, binding.Event, Bind(&form, method)); }, m.Method);
            assert(bound
                && "the layout binds an event the control does not have, or to a method of the wrong kind");
            (void)bound;
            return;
        }
        assert(!"the layout names a method the form does not publish");
    };
    ApplyStoredState(form, formRow);
    for (const TEventBinding& binding : formRow.Events)
        bind(form, binding);
    for (const TLayoutRow& row : rows) {
        TControl* control = CreateControlOfKind(row.Kind, &form);
        assert(control && "the layout names a control kind that is not registered");
        control->SetName(row.Name);
        control->SetParent(&form);
        ApplyStoredState(*control, row);
        for (const TEventBinding& binding : row.Events)
            bind(*control, binding);
    }
}
