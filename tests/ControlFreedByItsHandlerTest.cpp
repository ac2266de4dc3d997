// A handler may free the control it belongs to; the control's own code must never touch it
// afterwards. The sanitizers of the test build report any use after the free.

#include "StdCtrlsFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Each case makes a fresh victim, gives it a handler that deletes it, and sends the input that
// raises that handler. The deletion thus happens while the control's own code is still running.
struct ControlFreedByItsHandler : StdCtrlsForm {
    // A handler of any event type that frees the victim.
    auto FreeVictim()
    {
        // It accepts any arguments, so one lambda fits every event. The flag is set before the
        // delete, which may destroy the stored handler along with its control, and exchange clears
        // the pointer first, so a second call would delete null and do no harm.
        return [this](auto&&...) {
            freed = true;
            delete std::exchange(victim, nullptr);
        };
    }
    // The place is the same for each victim, so PressOnVictim can find it by fixed coordinates.
    template <class T> T& Victim(const char* caption = "")
    {
        T& control = Add<T>(10, 10, 100, 24, caption);
        victim = &control;
        return control;
    }
    template <class W> W& Focused(W& control)
    {
        control.SetFocus(); // an edit selects its whole text
        return control;
    }
    // Uses window coordinates and not the control, so it also works once the victim is gone and
    // then presses on the empty spot.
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
    // The victims, focused where the input needs it.
    const auto button = [](T& t) -> TControl& { return t.Victim<TButton>(); };
    const auto focusedButton = [](T& t) -> TControl& { return t.Focused(t.Victim<TButton>()); };
    const auto checkBox = [](T& t) -> TControl& { return t.Victim<TCheckBox>(); };
    const auto focusedCheckBox = [](T& t) -> TControl& { return t.Focused(t.Victim<TCheckBox>()); };
    const auto speedButton = [](T& t) -> TControl& { return t.Victim<TSpeedButton>(); };
    // Belonging to a group makes a click change the button's pressed state too, which is a
    // separate way through its code.
    const auto groupedSpeedButton = [](T& t) -> TControl& {
        TSpeedButton& s = t.Victim<TSpeedButton>();
        s.SetGroupIndex(1);
        return s;
    };
    const auto edit = [](T& t) -> TControl& { return t.Victim<TEdit>("some text"); };
    const auto focusedEdit = [](T& t) -> TControl& { return t.Focused(t.Victim<TEdit>("some text")); };
    // The handler that frees it.
    const auto onMouseDown = [](T& t, TControl& c) { c.OnMouseDown = t.FreeVictim(); };
    const auto onMouseUp = [](T& t, TControl& c) { c.OnMouseUp = t.FreeVictim(); };
    const auto onClick = [](T& t, TControl& c) { c.OnClick = t.FreeVictim(); };
    // The casts here and in the next two hold only because the table pairs these handlers with
    // edits; a new row must keep to controls of the type cast to.
    const auto onKeyDown = [](T& t, TControl& c) { static_cast<TWinControl&>(c).OnKeyDown = t.FreeVictim(); };
    const auto onExit = [](T& t, TControl& c) { static_cast<TWinControl&>(c).OnExit = t.FreeVictim(); };
    const auto onChange = [](T& t, TControl& c) { static_cast<TEdit&>(c).OnChange = t.FreeVictim(); };
    // The input that raises it.
    const auto click = [](T& t) { t.Click(*t.victim, 5, 5); };
    // Paired with OnMouseUp alone, so the victim is still there for the press and the move, and is
    // freed by the release.
    const auto drag = [](T& t) {
        t.Press(*t.victim, 5, 5);
        t.Move(*t.victim, 40, 5);
        t.Release(*t.victim, 40, 5);
        t.app.ProcessMessages();
    };
    const auto middleClick = [](T& t) {
        t.backend.SetPrimaryText("pasted");
        t.PressOnVictim(TMouseButton::mbMiddle);
    };
    // Builds an input for one key. The inner lambda copies k and shift, since both parameters are
    // gone by the time it runs.
    const auto key = [](TKey k, TShiftState shift = 0) { return [=](T& t) { t.Key(k, shift); }; };
    const auto type = [](T& t) { t.Type("x"); };
    const auto paste = [](T& t) {
        t.backend.SetClipboardText("pasted");
        t.Key(TKey::V, ssCtrl);
    };
    // Moving the focus away is what raises OnExit on the victim.
    const auto focusElsewhere = [](T& t) { t.other.SetFocus(); };
    struct Case {
        const char* what;
        std::function<TControl&(T&)> victim;
        std::function<void(T&, TControl&)> handler;
        std::function<void(T&)> input;
    };
    const Case cases[] = {
        { "button, OnMouseUp", button, onMouseUp, click },
        { "button, OnClick by the mouse", button, onClick, click },
        { "button, OnClick by Space", focusedButton, onClick, key(TKey::Space) },
        { "button, OnClick by Enter", focusedButton, onClick, key(TKey::Return) },
        { "check box, OnMouseUp", checkBox, onMouseUp, click },
        { "check box, OnClick by the mouse", checkBox, onClick, click },
        { "check box, OnClick by Space", focusedCheckBox, onClick, key(TKey::Space) },
        { "speed button, OnMouseUp", speedButton, onMouseUp, click },
        { "speed button, OnClick", speedButton, onClick, click },
        { "speed button in a group, OnClick", groupedSpeedButton, onClick, click },
        { "edit, OnMouseDown", edit, onMouseDown, click },
        { "edit, OnMouseUp after a drag", edit, onMouseUp, drag },
        { "edit, OnKeyDown", focusedEdit, onKeyDown, key(TKey::Left) },
        { "edit, OnKeyDown on Backspace, which also makes a character", focusedEdit, onKeyDown,
            key(TKey::Back) },
        { "edit, OnChange by typing", focusedEdit, onChange, type },
        { "edit, OnChange by Backspace", focusedEdit, onChange, key(TKey::Back) },
        { "edit, OnChange by Delete", focusedEdit, onChange, key(TKey::Delete) },
        { "edit, OnChange by Shift+Delete", focusedEdit, onChange, key(TKey::Delete, ssShift) },
        { "edit, OnChange by Ctrl+V", focusedEdit, onChange, paste },
        { "edit, OnChange by a middle click", edit, onChange, middleClick },
        { "edit, OnExit", focusedEdit, onExit, focusElsewhere },
    };
    // Shown before any victim is made, because some of them take the focus at once.
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freed = false;
        // Counted before the victim is added, so an equal count afterwards means that it was
        // removed from the form.
        const int controls = form.ControlCount();
        // The victim is made while the arguments are evaluated, so it exists before its handler is
        // attached.
        c.handler(*this, c.victim(*this));
        c.input(*this);
        // Without this, a case whose input never reached the handler would pass without testing
        // anything.
        ASSERT_TRUE(freed);
        EXPECT_EQ(form.ControlCount(), controls) << "gone from the form";
        // Whatever the control left behind (a capture, a timer, the focus) goes with it.
        clock.Advance(2s);
        // A capture still pointing at the freed control would send these presses to it, and a
        // stale focus would do the same with the keys below.
        for (const TMouseButton b : { TMouseButton::mbLeft, TMouseButton::mbMiddle })
            PressOnVictim(b);
        Key(TKey::Space);
        Type("y");
        // A timer that outlived its control would still be counted here.
        EXPECT_EQ(app.TimerCount(), 0);
    }
}

} // namespace
