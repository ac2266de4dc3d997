// The host example's colour tools on sway, on the native backend: the picker's hint is an xdg_popup
// of the host's window, beside the pointer, with the text the toolkit draws, kept on the output by
// the compositor, and never the keyboard focus.

#include "tests/e2e/HostWindow.h"
#include "tests/e2e/wayland/Compositor.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(HOST_EXAMPLE_PATH)

using namespace e2e;

namespace {

constexpr int kBelowPointer = 20; // where the toolkit asks the hint's top to be
constexpr int kWaitMs = 5000; // for a screenshot to show a change

struct HostOnSway : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(sway.WaitForPixel(kHostCellX, kHostCellY, kHostCellRRGGBB, 20000))
            << "the host never showed; stderr:\n"
            << host.Stderr();
        hint = HeadlessHint(kHostCellHint, width, height);
    }
    bool HintAt(int x, int y) { return sway.Pixels(x, y, width, height) == hint; }

    TCompositor sway { TShell::Sway };
    TWaylandProgram host { sway, HOST_EXAMPLE_PATH, {}, { "VORN_BACKEND=wayland" } };
    TVirtualPointer pointer { sway };
    std::vector<uint32_t> hint;
    int width = 0, height = 0;
};

TEST_F(HostOnSway, TheHintIsAPopupBesideThePointerUntilAKeyOrLeaving)
{
    const int x = kHostCellX, y = kHostCellY + kBelowPointer;
    EXPECT_FALSE(HintAt(x, y));
    pointer.Move(kHostCellX, kHostCellY);
    ASSERT_TRUE(WaitUntil([&] { return HintAt(x, y); }, kWaitMs))
        << "no hint of the toolkit's pixels; stderr:\n"
        << host.Stderr();
    // Onto the next cell: the same popup moves along (another colour, so another text: its frame).
    pointer.Move(kHostCellX + 10, kHostCellY);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return !HintAt(x, y) && sway.Pixels(x + 10, y, 1, 1) == std::vector<uint32_t> { hint.front() }
            && sway.Pixels(x + 10, y + height - 1, 1, 1) == std::vector<uint32_t> { hint.back() };
        },
        kWaitMs))
        << "the hint did not follow the pointer";
    // A key reaches the host, not the popup, and takes the hint away.
    sway.Keys({ "-k", "Right" });
    EXPECT_TRUE(WaitUntil(
        [&] { return sway.Pixels(x + 10, y, 1, 1) != std::vector<uint32_t> { hint.front() }; }, kWaitMs))
        << "the key did not reach the host";
    // Back on the cell, then off the cells: shown, then gone.
    pointer.Move(kHostCellX, kHostCellY);
    ASSERT_TRUE(WaitUntil([&] { return HintAt(x, y); }, kWaitMs));
    pointer.Move(600, 120);
    EXPECT_TRUE(WaitUntil([&] { return !HintAt(x, y); }, kWaitMs));
    pointer.Move(kHostCellX, kHostCellY);
    ASSERT_TRUE(WaitUntil([&] { return HintAt(x, y); }, kWaitMs));
    EXPECT_EQ(host.Stderr(), "");
}

// Near the output's bottom-right corner the compositor keeps the hint on it: slid left from the
// right edge, and flipped above the pointer, not over it.
TEST_F(HostOnSway, TheCompositorKeepsTheHintOnTheOutput)
{
    // The window moved so that the cell lies 40 pixels above the bottom and 30 from the right.
    const int cellX = 1280 - 30, cellY = 1024 - 40;
    ASSERT_TRUE(sway.Run({ "swaymsg",
        "[title=\"Picker host\"] move absolute position " + std::to_string(cellX - kHostCellX) + " "
            + std::to_string(cellY - kHostCellY) }));
    ASSERT_TRUE(sway.WaitForPixel(cellX, cellY, kHostCellRRGGBB));
    pointer.Move(cellX, cellY);
    const int left = 1280 - width, top = cellY - 1 - height;
    ASSERT_TRUE(WaitUntil(
        [&] { return sway.Pixels(left, top, 1, 1) == std::vector<uint32_t> { hint.front() }; }, kWaitMs));
    // Then further into the same cell, where the hint stays: the cursor's shadow reaches a pixel
    // or two above its hot spot, onto the hint's bottom row.
    pointer.Move(cellX + 3, cellY + 3);
    EXPECT_TRUE(WaitUntil([&] { return HintAt(left, top); }, kWaitMs))
        << "the hint is not slid and flipped onto the output";
}

} // namespace

#endif
