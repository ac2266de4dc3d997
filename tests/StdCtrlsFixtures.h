#pragma once

// A form with standard controls on it, driven through the headless backend, and the same with a
// focused edit; the timers run on a clock the tests move.

#include "ManualClock.h"
#include <vorn/toolkit/Buttons.h>
#include <vorn/toolkit/StdCtrls.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/text/FontFace.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

struct StdCtrlsForm : ::testing::Test {
    template <class T> T& Add(int left, int top, int width, int height, const char* caption = "")
    {
        auto* control = new T(&form); // the form owns it
        control->SetParent(&form);
        control->SetBounds(left, top, width, height);
        control->SetCaption(caption);
        return *control;
    }
    void Show()
    {
        form.Show();
        app.ProcessMessages();
    }
    int Window() const { return form.WindowId(); }
    // Mouse input at a point of a control, in the control's own coordinates.
    void Press(const TControl& c, int x, int y, TShiftState shift = 0, int clicks = 1)
    {
        backend.MouseDown(Window(), TMouseButton::mbLeft, c.Left() + x, c.Top() + y, shift, clicks);
    }
    void Move(const TControl& c, int x, int y) { backend.MouseMove(Window(), c.Left() + x, c.Top() + y); }
    void Release(const TControl& c, int x, int y)
    {
        backend.MouseUp(Window(), TMouseButton::mbLeft, c.Left() + x, c.Top() + y);
    }
    void Click(const TControl& c, int x, int y)
    {
        Press(c, x, y);
        Release(c, x, y);
        app.ProcessMessages();
    }
    void Key(TKey key, TShiftState shift = 0)
    {
        backend.Key(Window(), key, shift);
        app.ProcessMessages();
    }
    void Type(const std::string& utf8)
    {
        backend.Type(Window(), utf8);
        app.ProcessMessages();
    }
    uint32_t Pixel(const TControl& c, int x, int y) const
    {
        return backend.Pixel(Window(), c.Left() + x, c.Top() + y);
    }

    THeadlessBackend backend;
    TManualClock clock;
    TApplication app { backend, clock };
    TForm& form = app.CreateForm<TForm>();
};

struct StdCtrlsEdit : StdCtrlsForm {
    void SetUp() override
    {
        TFont font;
        font.SetName("Courier New");
        font.SetHeight(-13);
        font.SetStyle(fsBold);
        edit.SetFont(font);
        edit.OnChange = [this](TObject*) { ++changes; };
        button.SetTabOrder(0);
        edit.SetTabOrder(1);
        Show();
        Click(edit, 2, 12); // focused by a click, nothing selected
    }
    int Advance() const { return TFontFace::Get("Courier New", -13, true).Advance(U'a'); }
    // A point on the left half of the character at `index`, which puts the caret before it.
    int CharX(int index) const { return 4 + index * Advance() + Advance() / 2 - 1; }
    void Expect(int selStart, int selLength, const std::string& text)
    {
        EXPECT_EQ(edit.Text(), text);
        EXPECT_EQ(edit.SelStart(), selStart);
        EXPECT_EQ(edit.SelLength(), selLength);
    }

    TButton& button = Add<TButton>(200, 10, 75, 25, "ok");
    TEdit& edit = Add<TEdit>(10, 10, 121, 24);
    int changes = 0;
};
