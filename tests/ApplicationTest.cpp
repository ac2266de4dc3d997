// The application object's own contracts: when a form becomes the main form, and the timers a
// control runs through its window.

#include "StdCtrlsFixtures.h"
#include <vorn/toolkit/ExtCtrls.h>

#include <functional>

#include <gtest/gtest.h>

#include <chrono>

using namespace vorn;
using namespace std::chrono_literals;

namespace {

// Records which form was the main form while its OnCreate ran.
class TCreateProbe : public TForm {
public:
    explicit TCreateProbe(TComponent* owner)
        : TForm(owner)
    {
        OnCreate = [this](TObject*) { MainFormInCreate = Application->MainForm(); };
    }
    TForm* MainFormInCreate = reinterpret_cast<TForm*>(1);
};

TEST(ApplicationMainForm, IsSetOnlyAfterOnCreate)
{
    THeadlessBackend backend;
    TApplication app { backend };
    TCreateProbe& first = app.CreateForm<TCreateProbe>();
    EXPECT_EQ(first.MainFormInCreate, nullptr);
    EXPECT_EQ(app.MainForm(), &first);
    TCreateProbe& second = app.CreateForm<TCreateProbe>();
    EXPECT_EQ(second.MainFormInCreate, &first);
    EXPECT_EQ(app.MainForm(), &first);
}

// A windowless control that counts the ticks of a timer of its own.
class TTicker : public TPaintBox {
public:
    using TPaintBox::TPaintBox;
    void Start(int intervalMs)
    {
        Id = Host()->SetTimer(this, intervalMs, [this] { ++Ticks; });
    }
    int Id = 0;
    int Ticks = 0;
};

struct ControlTimers : StdCtrlsForm {
    void SetUp() override
    {
        Show();
        ticker.Start(100);
    }
    // Moves the clock by `ms` in steps of 10 ms, running the loop after each.
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 10) {
            clock.Advance(10ms);
            app.ProcessMessages();
        }
    }
    TWinControl& panel = Add<TWinControl>(10, 10, 200, 100);
    TTicker& ticker = [this]() -> TTicker& {
        auto* t = new TTicker(&form);
        t->SetParent(&panel);
        t->SetBounds(5, 5, 20, 20);
        return *t;
    }();
};

TEST_F(ControlTimers, ADueTimerFiresInTheRoundItFallsDue)
{
    clock.Advance(99ms);
    app.ProcessMessages();
    EXPECT_EQ(ticker.Ticks, 0);
    clock.Advance(1ms); // due exactly now
    app.ProcessMessages();
    EXPECT_EQ(ticker.Ticks, 1);
}

// Hidden or disabled, itself or through the panel it lies in, the control's timer stops ticking
// and wakes nobody; able to act again, it ticks again, a whole interval later.
TEST_F(ControlTimers, PauseWhileTheControlCannotActAndResumeAfter)
{
    struct Case {
        const char* what;
        std::function<void(bool)> set; // false: the control cannot act
    };
    const Case cases[] = {
        { "hidden", [this](bool on) { ticker.SetVisible(on); } },
        { "disabled", [this](bool on) { ticker.SetEnabled(on); } },
        { "its panel hidden", [this](bool on) { panel.SetVisible(on); } },
        { "its panel disabled", [this](bool on) { panel.SetEnabled(on); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ticker.Ticks = 0;
        c.set(false);
        Run(500);
        EXPECT_EQ(ticker.Ticks, 0);
        EXPECT_EQ(app.TimerCount(), 0) << "a paused timer wakes the loop";
        c.set(true);
        app.ProcessMessages();
        Run(90);
        EXPECT_EQ(ticker.Ticks, 0) << "resumed before a whole interval";
        Run(20);
        EXPECT_EQ(ticker.Ticks, 1);
        Run(300);
        EXPECT_EQ(ticker.Ticks, 4);
    }
}

TEST_F(ControlTimers, StopForGoodWhenTheControlLeavesTheWindow)
{
    ticker.SetVisible(false);
    ticker.SetParent(nullptr);
    ticker.SetParent(&form);
    ticker.SetVisible(true);
    Run(500);
    EXPECT_EQ(ticker.Ticks, 0);
    EXPECT_EQ(app.TimerCount(), 0);

    ticker.Start(100);
    form.KillTimer(ticker.Id);
    Run(500);
    EXPECT_EQ(ticker.Ticks, 0);
    ticker.Start(100);
    ticker.SetVisible(false);
    delete &ticker; // a paused timer goes with its control too
    Run(500);
    EXPECT_EQ(app.TimerCount(), 0);
}

} // namespace
