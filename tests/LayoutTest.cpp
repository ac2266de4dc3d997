/*
 * Loads window layouts held as plain data into live forms on a headless backend, then checks the
 * resulting controls or the exact error text. A layout is one record for the window and a list for
 * its controls; it gives handlers by name, and these are matched against a table of the form's
 * methods. Load builds a form from such data, and LaidOut fetches a control back by name and
 * class. The error cases start from two records that load and alter a copy. The last two tests
 * need no fixture: one exercises a class registry directly, the other loads the demo's own window.
 */
#include "demo/Unit1.h"
#include "demo/Unit1Layout.h"
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/layout/Layout.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Its two handlers have different signatures on purpose: Clicked fits OnClick, while KeyPressed
// takes an extra character and so serves both as a valid OnKeyPress and as a misfit for OnClick.
class TLayoutTestForm : public TForm {
public:
    using TForm::TForm;
    void Clicked(TObject*) { ++clicks; }
    void KeyPressed(TObject*, char32_t&) { }
    int clicks = 0;
};

// Stored events refer to handlers by these strings, so a method left out here cannot be found by a
// layout even though the form has it.
const std::array<TPublishedMethod<TLayoutTestForm>, 2> kMethods { {
    { "Clicked", &TLayoutTestForm::Clicked },
    { "KeyPressed", &TLayoutTestForm::KeyPressed },
} };

// The error cases overwrite Properties[0] by index, so Position has to stay first.
const TStoredComponent kWindow { "TForm", "Window", 0, 0, 200, 100,
    { { "Position", TIdent { "poDesigned" } } }, { { "OnKeyPress", "KeyPressed" } } };

// The order inside the braces matters: the error cases take Properties[0] as Caption,
// Properties[1] as TabOrder and Events[0] as OnClick.
const TStoredComponent kButton { "TButton", "Button", 10, 10, 80, 24,
    { { "Caption", "ok" }, { "TabOrder", 0 } }, { { "OnClick", "Clicked" } } };

struct LayoutLoading : ::testing::Test {
    // A fresh window for each load: a load that fails leaves what it built so far to the window.
    TLayoutTestForm& Load(const TStoredComponent& window, const std::vector<TStoredComponent>& controls)
    {
        TLayoutTestForm& form = app.CreateForm<TLayoutTestForm>();
        LoadLayout(form, window, controls, kMethods);
        return form;
    }
    // Declared before app, which is built on it and, as the later member, is destroyed first.
    THeadlessBackend backend;
    TApplication app { backend };
};

// Each case changes one name of a layout that loads; the error names the component and the name.
TEST_F(LayoutLoading, EveryNameThatDoesNotResolveIsAnErrorNamingIt)
{
    // Takes the record by copy, so a change made for one case cannot leak into the next.
    const auto button = [](auto change) {
        TStoredComponent b = kButton;
        change(b);
        return b;
    };
    const auto window = [](auto change) {
        TStoredComponent w = kWindow;
        change(w);
        return w;
    };
    struct Case {
        const char* what;
        TStoredComponent window;
        std::vector<TStoredComponent> controls;
        const char* message;
    };
    const Case cases[] = {
        { "misspelt class", kWindow, { button([](auto& b) { b.Class = "TButon"; }) },
            "Button: no class 'TButon' is registered" },
        { "class only derived from", kWindow, { button([](auto& b) { b.Class = "TWinControl"; }) },
            "Button: TWinControl is not a class a layout can create" },
        { "misspelt property", kWindow, { button([](auto& b) { b.Properties[0].Name = "Captoin"; }) },
            "Button: TButton has no property 'Captoin'" },
        { "another class's property", kWindow, { button([](auto& b) {
             // Caption and TabOrder stay valid ahead of the added entry, so the error can only
             // come from Checked, which belongs to the check box.
             b.Properties.push_back({ "Checked", true });
         }) },
            "Button: TButton has no property 'Checked'" },
        { "value of the wrong kind", kWindow, { button([](auto& b) { b.Properties[1].Value = "0"; }) },
            "Button: property 'TabOrder' of TButton takes a number, not text" },
        { "null text", kWindow,
            { button([](auto& b) { b.Properties[0].Value = static_cast<const char*>(nullptr); }) },
            "Button: property 'Caption' of TButton is given a null pointer" },
        { "misspelt value name", window([](auto& w) { w.Properties[0].Value = TIdent { "poScreenCentre" }; }),
            {}, "Window: property 'Position' of TForm has no value 'poScreenCentre'" },
        { "value name as a number", window([](auto& w) { w.Properties[0].Value = 1; }), {},
            "Window: property 'Position' of TForm takes the name of a value, not a number" },
        { "misspelt event", kWindow, { button([](auto& b) { b.Events[0].Event = "OnClik"; }) },
            "Button: TButton has no event 'OnClik'" },
        { "another class's event", kWindow, { button([](auto& b) { b.Events[0].Event = "OnPaint"; }) },
            "Button: TButton has no event 'OnPaint'" },
        { "misspelt method", kWindow, { button([](auto& b) { b.Events[0].Method = "Clickd"; }) },
            "Button: the form publishes no method 'Clickd'" },
        { "method that does not fit the event", kWindow,
            { button([](auto& b) { b.Events[0].Method = "KeyPressed"; }) },
            "Button: method 'KeyPressed' does not fit event 'OnClick' of TButton" },
        { "misspelt window class", window([](auto& w) { w.Class = "TFrom"; }), {},
            "Window: no class 'TFrom' is registered" },
        { "window stored as a control", window([](auto& w) { w.Class = "TButton"; }), {},
            "Window: the window is not a TButton" },
        { "name given twice", kWindow, { kButton, kButton },
            "Button: the window has another component of that name" },
        { "no class given", kWindow, { button([](auto& b) { b.Class = nullptr; }) },
            "Button: no class given" },
    };
    // A missing error is recorded with ADD_FAILURE, which does not stop the test, so the remaining
    // cases still run; the trace tells which case failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Load(c.window, c.controls);
            ADD_FAILURE() << "loaded without an error";
        } catch (const ELayoutError& e) {
            // The whole message is compared, so rewording an error in the loader means changing
            // the table above too.
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST_F(LayoutLoading, StoredStateComesBeforeEventsSoNoHandlerRunsWhileLoading)
{
    // A check box stored as checked would run its OnClick if the handler were bound first.
    const TStoredComponent box { "TCheckBox", "Box", 10, 40, 80, 17, { { "Checked", true } },
        { { "OnClick", "Clicked" } } };
    TLayoutTestForm& form = Load(kWindow, { kButton, box });
    EXPECT_EQ(form.clicks, 0);
    auto* checkBox = LaidOut<TCheckBox>(form, "Box");
    EXPECT_TRUE(checkBox->Checked());
    // Unticking is a real change of state, so OnClick runs once. This shows that the handler was
    // bound after all, and that the zero above was not due to a missing binding.
    checkBox->SetChecked(false);
    EXPECT_EQ(form.clicks, 1);
    EXPECT_EQ(LaidOut<TButton>(form, "Button")->Caption(), "ok");
    EXPECT_EQ(form.Name(), "Window");
    EXPECT_EQ(form.Position(), TPosition::poDesigned);
}

TEST_F(LayoutLoading, AFieldTheLayoutLacksIsAnErrorNamingIt)
{
    TLayoutTestForm& form = Load(kWindow, { kButton });
    try {
        // No component has this name, so the lookup itself fails; the request below finds the name
        // but asks for the wrong class, which gives a different message.
        LaidOut<TButton>(form, "Buton");
        ADD_FAILURE() << "found a component that is not there";
    } catch (const ELayoutError& e) {
        EXPECT_EQ(e.Message(), "the layout has no component 'Buton'");
    }
    try {
        LaidOut<TEdit>(form, "Button");
        ADD_FAILURE() << "found a button as an edit";
    } catch (const ELayoutError& e) {
        EXPECT_EQ(e.Message(), "Button is not of the class the window expects");
    }
}

TEST(ClassRegistry, DeclaringANameTwiceIsAnError)
{
    // A registry of its own, so the extra class below is not added to the one StandardClasses()
    // returns.
    TClassRegistry classes;
    RegisterStandardClasses(classes);
    // The inner parentheses keep the comma between the template arguments from splitting the
    // macro's argument. Here the name is taken; in the next line the name is new but the class is
    // already registered.
    EXPECT_THROW((classes.Register<TButton, TWinControl>("TButton")), ELayoutError);
    EXPECT_THROW((classes.Register<TEdit, TWinControl>("TAnotherNameForTEdit")), ELayoutError);
    struct TOtherEdit : TEdit {
        using TEdit::TEdit;
    };
    // Registering a new type and its first Text must succeed, as a throw here would fail the test;
    // only the repeated property is expected to throw.
    auto edit = classes.Register<TOtherEdit, TEdit>("TOtherEdit").Property("Text", &TEdit::SetText);
    EXPECT_THROW(edit.Property("Text", &TEdit::SetText), ELayoutError);
}

TEST(DemoLayout, LoadsEveryStoredControlInOrderWithItsClass)
{
    THeadlessBackend backend;
    TApplication app { backend };
    app.CreateForm(&Form1);
    EXPECT_EQ(Form1->Name(), "Form1");
    EXPECT_EQ(Form1->Caption(), "vornColorPicker");
    const std::span<const TStoredComponent> stored = Form1Controls();
    // The picker comes after the layout, from FormCreate, on top.
    ASSERT_EQ(Form1->ControlCount(), static_cast<int>(stored.size()) + 1);
    // Control i must match stored record i, so creation order is checked along with the values.
    // The count asserted above keeps the index in range, and the picker, at index stored.size(),
    // is left out.
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(stored[i].Name);
        const TControl* control = Form1->Controls(static_cast<int>(i));
        EXPECT_EQ(control->Name(), stored[i].Name);
        EXPECT_TRUE(StandardClasses().Find(stored[i].Class).IsInstance(*control));
        EXPECT_EQ(control->BoundsRect(),
            TRect::FromSize(stored[i].Left, stored[i].Top, stored[i].Width, stored[i].Height));
    }
}

} // namespace
