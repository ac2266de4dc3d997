// The real program under a real window manager (openbox) on an X server of its own: the form's
// size is the outer size, frame included, the outer rectangle is centred, and every way of closing
// ends cleanly, start after start; on each backend.

#include "tests/e2e/Backends.h"
#include "tests/e2e/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#ifdef VORNCOLORPICKER_PATH

using namespace e2e;

namespace {

constexpr const char* kTitle = "vornColorPicker";
constexpr int kOuterWidth = 700, kOuterHeight = 725, kScreenWidth = 1280, kScreenHeight = 1024;
constexpr uint32_t kFace = 0xC0C0C0, kGrey = 0x808080;
constexpr int kCell1[] = { 10 + 15, 10 + 5 }; // 0x500000
constexpr int kSwatchInside[] = { 392 + 124, 512 + 32 };

// The backend to run on, and for the close cycles the way of closing.
template <class Extra>
struct UnderWindowManagerOf : ::testing::TestWithParam<std::tuple<std::string, Extra>> {
    std::vector<std::string> Env() const { return BackendEnv(std::get<0>(this->GetParam())); }

    // Starts the program and waits for its first frame; the client area's place, or a failure.
    TGeometry Start(TProgram& program)
    {
        const TWindowId window = program.WaitForWindow(kTitle, 20000);
        if (!window) {
            ADD_FAILURE() << "no window; stderr:\n" << program.Stderr();
            return {};
        }
        const TGeometry client = program.Geometry(window);
        EXPECT_TRUE(program.WaitForPixel(client.X + kCell1[0], client.Y + kCell1[1], 0x500000, 20000))
            << "the first frame never showed";
        EXPECT_TRUE(program.WaitForPixel(client.X + kSwatchInside[0], client.Y + kSwatchInside[1], kGrey));
        return client;
    }

    TXvfb xvfb { kScreenWidth, kScreenHeight };
    TWindowManager manager { xvfb.Display() };
};

struct UnderWindowManager : UnderWindowManagerOf<int> { };

TEST_P(UnderWindowManager, OuterSizeIsTheFormsCentredWithNoScrollBarsAndCellsSelect)
{
    TProgram program(xvfb.Display(), VORNCOLORPICKER_PATH, {}, Env());
    const TGeometry client = Start(program);
    ASSERT_GT(client.Width, 0);
    const TGeometry outer = program.OuterGeometry(program.WaitForWindow(kTitle));
    EXPECT_EQ(outer.Width, kOuterWidth);
    EXPECT_EQ(outer.Height, kOuterHeight);
    EXPECT_EQ(outer.X, (kScreenWidth - kOuterWidth) / 2);
    EXPECT_EQ(outer.Y, (kScreenHeight - kOuterHeight) / 2);
    EXPECT_LT(client.Width, kOuterWidth) << "openbox draws a frame: the client is smaller";
    EXPECT_LT(client.Height, kOuterHeight);
    // No scroll bars: the client's right and bottom edges show the window's face all along.
    std::vector<uint32_t> right, bottom;
    const auto allFace = [](const std::vector<uint32_t>& v) {
        return std::count(v.begin(), v.end(), kFace) == static_cast<long>(v.size());
    };
    WaitUntil([&] {
        right = program.Pixels(client.X + client.Width - 20, client.Y, 20, client.Height);
        bottom = program.Pixels(client.X, client.Y + client.Height - 20, client.Width, 20);
        return allFace(right) && allFace(bottom);
    });
    EXPECT_EQ(std::count(right.begin(), right.end(), kFace), static_cast<long>(right.size()));
    EXPECT_EQ(std::count(bottom.begin(), bottom.end(), kFace), static_cast<long>(bottom.size()));

    program.Click(client.X + kCell1[0], client.Y + kCell1[1]);
    EXPECT_TRUE(program.WaitForPixel(client.X + kSwatchInside[0], client.Y + kSwatchInside[1], 0x500000))
        << "a click on a cell did not select it";
    program.Close();
    EXPECT_EQ(program.WaitExit(20000), 0);
    EXPECT_EQ(program.Stderr(), "");
}

enum class TCloseWay { DeleteWindowMessage, ThroughTheManager };

const char* NameOf(TCloseWay way)
{
    return way == TCloseWay::DeleteWindowMessage ? "DeleteWindowMessage" : "ThroughTheManager";
}

void PrintTo(TCloseWay way, std::ostream* out)
{
    *out << NameOf(way);
}

INSTANTIATE_TEST_SUITE_P(Backends, UnderWindowManager,
    ::testing::Combine(::testing::ValuesIn(kBackends), ::testing::Values(0)),
    [](const auto& run) { return std::get<0>(run.param); });

struct StartAndClose : UnderWindowManagerOf<TCloseWay> { };

TEST_P(StartAndClose, FiftyTimesEachEndsWithStatusZeroAndNothingOnStderr)
{
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        TProgram program(xvfb.Display(), VORNCOLORPICKER_PATH, {}, Env());
        if (Start(program).Width == 0)
            return;
        if (std::get<1>(GetParam()) == TCloseWay::DeleteWindowMessage)
            program.Close();
        else
            program.CloseThroughManager();
        const std::optional<int> status = program.WaitExit(20000);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(program.Stderr(), "");
        if (status != 0 || !program.Stderr().empty())
            return; // one failure says it; fifty would bury it
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, StartAndClose,
    ::testing::Combine(::testing::ValuesIn(kBackends),
        ::testing::Values(TCloseWay::DeleteWindowMessage, TCloseWay::ThroughTheManager)),
    [](const auto& run) { return std::get<0>(run.param) + "_" + NameOf(std::get<1>(run.param)); });

} // namespace

#endif
