// A handler may free the very control that raised it, as a form's code often does (a close button
// that deletes its panel). The layer must not touch the control afterwards: under the sanitizers a
// use after free aborts the run.

#include "StdCtrlsFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

enum class TVictim { Focused, Other };
enum class THandler { Enter, Exit, MouseDown, DblClick, KeyPress, FormKeyPress };
enum class TAction { ClickOther, DoubleClickOther, Tab, Type };

struct FreeInHandler : StdCtrlsForm {
    // Two windowed controls side by side; the first gets the focus, the second does not.
    template <class T> T* AddAt(int left) { return &Add<T>(left, 10, 80, 24); }
    void Act(TAction action)
    {
        const int window = Window();
        switch (action) {
        case TAction::ClickOther:
            backend.Click(window, TMouseButton::mbLeft, 110, 20);
            break;
        case TAction::DoubleClickOther:
            backend.DoubleClick(window, TMouseButton::mbLeft, 110, 20);
            break;
        case TAction::Tab:
            backend.Key(window, TKey::Tab);
            break;
        case TAction::Type:
            backend.Type(window, "x");
            break;
        }
        app.ProcessMessages();
    }
    bool OnForm(const TControl* c) const
    {
        for (int i = 0; i < form.ControlCount(); ++i)
            if (form.Controls(i) == c)
                return true;
        return false;
    }
};

// Sets the handler on `c` that frees `victim` (its own control or another one), once.
void FreeFrom(THandler handler, TForm& form, TWinControl& c, TWinControl* victim)
{
    const auto free = [pending = std::make_shared<TWinControl*>(victim)](
                          auto&&...) { TComponent::Free(std::exchange(*pending, nullptr)); };
    switch (handler) {
    case THandler::Enter:
        c.OnEnter = free;
        break;
    case THandler::Exit:
        c.OnExit = free;
        break;
    case THandler::MouseDown:
        c.OnMouseDown = free;
        break;
    case THandler::DblClick:
        c.OnDblClick = free;
        break;
    case THandler::KeyPress:
        c.OnKeyPress = free;
        break;
    case THandler::FormKeyPress:
        form.SetKeyPreview(true);
        form.OnKeyPress = free;
        break;
    }
}

TEST_F(FreeInHandler, TheLayerLetsGoOfAControlFreedByItsOwnHandler)
{
    struct Case {
        const char* what;
        THandler handler;
        TVictim raiser; // whose handler runs
        TVictim victim; // what it frees
        TAction action;
    };
    const Case cases[] = {
        { "a click focuses a control whose OnEnter frees it", THandler::Enter, TVictim::Other, TVictim::Other,
            TAction::ClickOther },
        { "a click moves the focus from a control whose OnExit frees it", THandler::Exit, TVictim::Focused,
            TVictim::Focused, TAction::ClickOther },
        { "a click on a control that the old one's OnExit frees", THandler::Exit, TVictim::Focused,
            TVictim::Other, TAction::ClickOther },
        { "OnMouseDown frees its control", THandler::MouseDown, TVictim::Other, TVictim::Other,
            TAction::ClickOther },
        { "OnDblClick frees its control before the second press", THandler::DblClick, TVictim::Other,
            TVictim::Other, TAction::DoubleClickOther },
        { "Tab enters a control whose OnEnter frees it", THandler::Enter, TVictim::Other, TVictim::Other,
            TAction::Tab },
        { "Tab leaves a control whose OnExit frees it", THandler::Exit, TVictim::Focused, TVictim::Focused,
            TAction::Tab },
        { "OnKeyPress frees its control", THandler::KeyPress, TVictim::Focused, TVictim::Focused,
            TAction::Type },
        { "the form's key preview frees the focused control", THandler::FormKeyPress, TVictim::Focused,
            TVictim::Focused, TAction::Type },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An edit has its own processing after OnKeyPress; a plain windowed control after the mouse.
        TWinControl* focused = AddAt<TEdit>(10);
        TWinControl* other = AddAt<TWinControl>(100);
        TWinControl* raiser = c.raiser == TVictim::Focused ? focused : other;
        TWinControl* victim = c.victim == TVictim::Focused ? focused : other;
        TWinControl* survivor = victim == focused ? other : focused;
        form.Show();
        focused->SetFocus();
        app.ProcessMessages();
        FreeFrom(c.handler, form, *raiser, victim);

        Act(c.action);
        EXPECT_FALSE(OnForm(victim));
        EXPECT_NE(form.ActiveControl(), victim);
        // The window goes on working with what is left.
        survivor->SetFocus();
        EXPECT_EQ(form.ActiveControl(), survivor);
        Act(TAction::Type);
        Act(TAction::ClickOther);

        form.OnKeyPress = nullptr;
        form.SetKeyPreview(false);
        TComponent::Free(survivor);
        ASSERT_EQ(form.ControlCount(), 0);
    }
}

} // namespace
