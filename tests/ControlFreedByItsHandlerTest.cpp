// A handler may free the control it belongs to; the control's own code must never touch it
// afterwards. The sanitizers of the test build report any use after the free.

#include "StdCtrlsFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

namespace {

using namespace std::chrono_literals;

struct ControlFreedByItsHandler : StdCtrlsForm {
    // A handler of any event type that frees the victim.
    auto FreeVictim()
    {
        return [this](auto&&...) {
            freed = true;
            delete std::exchange(victim, nullptr);
        };
    }
    template <class T> T& Victim(const char* caption = "")
    {
        T& control = Add<T>(10, 10, 100, 24, caption);
        victim = &control;
        return control;
    }
    void ClickVictim() { Click(*victim, 5, 5); }
    void PressOnVictim(TMouseButton button)
    {
        backend.MouseDown(Window(), button, 15, 15);
        backend.MouseUp(Window(), button, 15, 15);
        app.ProcessMessages();
    }

    TButton& other = Add<TButton>(200, 10, 75, 25, "other"); // somewhere for the focus to go
    TControl* victim = nullptr;
    bool freed = false;
};

TEST_F(ControlFreedByItsHandler, NothingTouchesItAfterwards)
{
    using T = ControlFreedByItsHandler;
    struct Case {
        const char* what;
        std::function<void(T&)> run; // makes the victim, binds the handler, gives the input
    };
    const Case cases[] = {
        { "button, OnMouseUp",
            [](T& t) {
                t.Victim<TButton>().OnMouseUp = t.FreeVictim();
                t.ClickVictim();
            } },
        { "button, OnClick by the mouse",
            [](T& t) {
                t.Victim<TButton>().OnClick = t.FreeVictim();
                t.ClickVictim();
            } },
        { "button, OnClick by Space",
            [](T& t) {
                TButton& b = t.Victim<TButton>();
                b.SetFocus();
                b.OnClick = t.FreeVictim();
                t.Key(TKey::Space); // down and up
            } },
        { "button, OnClick by Enter",
            [](T& t) {
                TButton& b = t.Victim<TButton>();
                b.SetFocus();
                b.OnClick = t.FreeVictim();
                t.Key(TKey::Return);
            } },
        { "check box, OnMouseUp",
            [](T& t) {
                t.Victim<TCheckBox>().OnMouseUp = t.FreeVictim();
                t.ClickVictim();
            } },
        { "check box, OnClick by the mouse",
            [](T& t) {
                t.Victim<TCheckBox>().OnClick = t.FreeVictim();
                t.ClickVictim();
            } },
        { "check box, OnClick by Space",
            [](T& t) {
                TCheckBox& box = t.Victim<TCheckBox>();
                box.SetFocus();
                box.OnClick = t.FreeVictim();
                t.Key(TKey::Space);
            } },
        { "speed button, OnMouseUp",
            [](T& t) {
                t.Victim<TSpeedButton>().OnMouseUp = t.FreeVictim();
                t.ClickVictim();
            } },
        { "speed button, OnClick",
            [](T& t) {
                t.Victim<TSpeedButton>().OnClick = t.FreeVictim();
                t.ClickVictim();
            } },
        { "speed button in a group, OnClick",
            [](T& t) {
                TSpeedButton& s = t.Victim<TSpeedButton>();
                s.SetGroupIndex(1);
                s.OnClick = t.FreeVictim();
                t.ClickVictim();
            } },
        { "edit, OnMouseDown",
            [](T& t) {
                t.Victim<TEdit>().OnMouseDown = t.FreeVictim();
                t.ClickVictim();
            } },
        { "edit, OnMouseUp after a drag",
            [](T& t) {
                t.Victim<TEdit>("some text").OnMouseUp = t.FreeVictim();
                t.Press(*t.victim, 5, 5);
                t.Move(*t.victim, 40, 5);
                t.Release(*t.victim, 40, 5);
                t.app.ProcessMessages();
            } },
        { "edit, OnKeyDown",
            [](T& t) {
                TEdit& e = t.Victim<TEdit>("text");
                e.SetFocus();
                e.OnKeyDown = t.FreeVictim();
                t.Key(TKey::Left);
            } },
        { "edit, OnKeyDown on Backspace, which also makes a character",
            [](T& t) {
                TEdit& e = t.Victim<TEdit>("text");
                e.SetFocus();
                e.OnKeyDown = t.FreeVictim();
                t.Key(TKey::Back);
            } },
        { "edit, OnChange by typing",
            [](T& t) {
                TEdit& e = t.Victim<TEdit>();
                e.SetFocus();
                e.OnChange = t.FreeVictim();
                t.Type("x");
            } },
        { "edit, OnChange by Delete",
            [](T& t) {
                TEdit& e = t.Victim<TEdit>("text");
                e.SetFocus();
                e.SetSelStart(0);
                e.OnChange = t.FreeVictim();
                t.Key(TKey::Delete);
            } },
        { "edit, OnChange by Shift+Delete",
            [](T& t) {
                TEdit& e = t.Victim<TEdit>("text");
                e.SetFocus(); // selects everything
                e.OnChange = t.FreeVictim();
                t.Key(TKey::Delete, ssShift);
            } },
        { "edit, OnChange by Ctrl+V",
            [](T& t) {
                TEdit& e = t.Victim<TEdit>();
                e.SetFocus();
                t.backend.SetClipboardText("pasted");
                e.OnChange = t.FreeVictim();
                t.Key(TKey::V, ssCtrl);
            } },
        { "edit, OnChange by a middle click",
            [](T& t) {
                t.backend.SetPrimaryText("pasted");
                t.Victim<TEdit>().OnChange = t.FreeVictim();
                t.PressOnVictim(TMouseButton::mbMiddle);
            } },
        { "edit, OnExit",
            [](T& t) {
                TEdit& e = t.Victim<TEdit>();
                e.SetFocus();
                e.OnExit = t.FreeVictim();
                t.other.SetFocus();
            } },
    };
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freed = false;
        const int controls = form.ControlCount();
        c.run(*this);
        ASSERT_TRUE(freed);
        EXPECT_EQ(form.ControlCount(), controls) << "gone from the form";
        // Whatever the control left behind (a capture, a timer, the focus) goes with it.
        clock.Advance(2s);
        for (const TMouseButton button : { TMouseButton::mbLeft, TMouseButton::mbMiddle })
            PressOnVictim(button);
        Key(TKey::Space);
        Type("y");
        EXPECT_EQ(app.TimerCount(), 0);
    }
}

} // namespace
