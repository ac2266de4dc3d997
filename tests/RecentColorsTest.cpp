// The recent colours: order, de-duplication, capacity, pixels and clicks.
#include <vorn/picker/RecentColors.h>
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

TEST(RecentColors, MostRecentFirstWithoutDuplicatesUpToItsCapacity)
{
    TRecentColors recent(nullptr);
    EXPECT_EQ(recent.Width(), 133);
    EXPECT_EQ(recent.Height(), 21);
    struct Step {
        TColor Add;
        std::vector<TColor> After;
    };
    const Step steps[] = {
        { clRed, { clRed } }, { clLime, { clLime, clRed } },
        { clRed, { clRed, clLime } }, // an equal colour moves to the front, not twice
        { clBtnFace, { clSilver, clRed, clLime } }, // resolved, so it equals clSilver...
        { clSilver, { clSilver, clRed, clLime } }, // ...and this one is the same
        { 0x7F0000FF, { clRed, clSilver, clLime } }, // a stray top byte is dropped: red again
    };
    for (const auto& step : steps) {
        recent.Add(step.Add);
        EXPECT_EQ(recent.Colors(), step.After);
    }
    recent.SetCapacity(2); // the oldest go
    EXPECT_EQ(recent.Colors(), (std::vector<TColor> { clRed, clSilver }));
    EXPECT_EQ(recent.Width(), 2 * 16 + 5);
    for (int i = 0; i < 10; ++i)
        recent.Add(RGB(static_cast<uint8_t>(i), 0, 0));
    EXPECT_EQ(recent.Colors(), (std::vector<TColor> { RGB(9, 0, 0), RGB(8, 0, 0) }));
    recent.Clear();
    EXPECT_TRUE(recent.Colors().empty());
}

TEST(RecentColors, CellsShowAndClickLikeThePickers)
{
    THeadlessBackend backend;
    TApplication app { backend };
    TForm& form = app.CreateForm<TForm>();
    form.SetBounds(0, 0, 300, 100);
    auto* recent = new TRecentColors(&form);
    recent->SetParent(&form);
    recent->SetLeft(10);
    recent->SetTop(10);
    std::vector<TColor> selected;
    recent->OnSelect = [&](TObject* sender, int32_t color) {
        EXPECT_EQ(sender, recent);
        selected.push_back(color);
    };
    form.Show();
    recent->Add(clBlue);
    recent->Add(clYellow);
    app.ProcessMessages();
    const auto at
        = [&](int x, int y) { return ColorOfPixel(backend.Pixel(form.WindowId(), 10 + x, 10 + y)); };
    EXPECT_EQ(at(0, 0), clWhite);
    EXPECT_EQ(at(132, 20), clBlack);
    EXPECT_EQ(at(2, 10), clBlack); // the line left of the first cell
    EXPECT_EQ(at(10, 10), clYellow);
    EXPECT_EQ(at(26, 10), clBlue);
    EXPECT_EQ(ColorToRGB(at(42, 10)), ColorToRGB(clBtnFace)); // a slot not filled yet
    for (const int x : { 10, 26, 42, 2, 18 }) {
        backend.Click(form.WindowId(), TMouseButton::mbLeft, 10 + x, 20);
        app.ProcessMessages();
    }
    // The first two cells; the empty slot, the outer line and an inner line's cell to its right: the line
    // at x = 18 belongs to the second cell, as the picker's do.
    EXPECT_EQ(selected, (std::vector<TColor> { clYellow, clBlue, clBlue }));
    EXPECT_EQ(recent->Colors(), (std::vector<TColor> { clYellow, clBlue })); // a click does not reorder
    // Its hints: a filled cell's colour, the control's own Hint elsewhere.
    recent->Hint = "recent";
    THint hint;
    ASSERT_TRUE(recent->HintAt({ 26, 10 }, hint));
    EXPECT_EQ(hint.Text, "#0000FF\nred 0, green 0, blue 255");
    EXPECT_EQ(hint.Area, (TRect { 18, 2, 34, 18 }));
    ASSERT_TRUE(recent->HintAt({ 42, 10 }, hint));
    EXPECT_EQ(hint.Text, "recent");
}

} // namespace
