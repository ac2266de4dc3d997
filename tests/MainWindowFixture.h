#pragma once

#include "demo/Unit1.h"
#include "tests/PickerReference.h"
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace vorn;

/// The program's main window on the headless backend, shown and painted, as the program starts.
struct MainWindow : ::testing::Test {
    void SetUp() override
    {
        SelectedColor = 0x808080; // lives for the whole run, as in the program
        app->CreateForm(&Form1);
        Form1->Show();
        app->ProcessMessages();
        window = Form1->WindowId();
    }
    TColor At(int x, int y) const { return ColorOfPixel(backend.Pixel(window, x, y)); }
    void Click(int x, int y, TMouseButton button = TMouseButton::mbLeft)
    {
        backend.Click(window, button, x, y);
        app->ProcessMessages();
    }
    void ClickOn(const TControl* c) { Click(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2); }
    void Key(TKey key, TShiftState shift = 0)
    {
        backend.Key(window, key, shift);
        app->ProcessMessages();
    }
    void Type(const std::string& utf8)
    {
        backend.Type(window, utf8);
        app->ProcessMessages();
    }
    void Wheel(int notches, TShiftState shift = 0)
    {
        backend.Wheel(window, notches, shift);
        app->ProcessMessages();
    }
    void Resize(int width, int height)
    {
        backend.Resize(window, width, height);
        app->ProcessMessages();
    }
    /// How many of the picker's pixels on screen differ from its reference picture.
    int WrongPickerPixels() const
    {
        const TPoint o = Picker->WindowOrigin();
        int wrong = 0;
        for (int y = 0; y < Picker->Height(); ++y)
            for (int x = 0; x < Picker->Width(); ++x)
                wrong += At(o.X + x, o.Y + y) != ExpectedPickerPixel(*Picker, x, y);
        return wrong;
    }

    THeadlessBackend backend;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>(backend); // a test may end it early
    int window = 0;
};
