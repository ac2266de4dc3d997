// The host example's colour tools on sway, on the native backend: the picker's hint is an xdg_popup
// of the host's window, beside the pointer, with the text the toolkit draws, kept on the output by
// the compositor, and never the keyboard focus; the eyedropper goes through the desktop portal of a
// session bus of the test's own, and says it cannot pick where no portal is.

#include "tests/e2e/HostWindow.h"
#include "tests/e2e/wayland/Compositor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <sys/stat.h>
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

// A session bus of the test's own, run as the compositor's clients are, so that the services it
// starts (the desktop portal and its wlroots backend) reach the compositor; stopped by PID (the
// services it started end with it).
class TSessionBus {
public:
    /// With the desktop's services (the system's session bus configuration), or with none.
    TSessionBus(const TCompositor& compositor, bool services)
    {
        std::string config = "--session";
        if (!services) {
            const std::string file = compositor.Dir() + "/bus.conf";
            std::ofstream(file)
                << "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                   "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
            chmod(file.c_str(), 0644);
            config = "--config-file=" + file;
        }
        const std::string out = compositor.Dir() + "/home/bus.address";
        m_pid = compositor.Start({ "dbus-daemon", config, "--nofork", "--print-address=1" }, out,
            compositor.Dir() + "/home/bus.log", { "XDG_CURRENT_DESKTOP=sway" });
        WaitUntil([&] {
            std::ifstream in(out);
            return std::getline(in, m_address) && !m_address.empty();
        });
    }
    ~TSessionBus()
    {
        kill(m_pid, SIGTERM);
        if (!Reap(m_pid, 3000))
            Stop(m_pid);
    }
    TSessionBus(const TSessionBus&) = delete;
    TSessionBus& operator=(const TSessionBus&) = delete;

    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

// The host on sway with a session bus of the test's own, with the desktop's services or without,
// and the label's pixels, where the host says what came of a pick.
struct THostOnABus {
    explicit THostOnABus(bool services)
        : bus(sway, services)
        , host(sway, HOST_EXAMPLE_PATH, {},
              { "VORN_BACKEND=wayland", "DBUS_SESSION_BUS_ADDRESS=" + bus.Address() })
    { }
    ::testing::AssertionResult Shown()
    {
        if (bus.Address().empty())
            return ::testing::AssertionFailure() << "the session bus did not start";
        if (!sway.WaitForPixel(kHostCellX, kHostCellY, kHostCellRRGGBB, 20000))
            return ::testing::AssertionFailure() << "the host never showed; stderr:\n" << host.Stderr();
        pointer = std::make_unique<TVirtualPointer>(sway);
        before = Label();
        return ::testing::AssertionSuccess();
    }
    std::vector<uint32_t> Label() const { return sway.Pixels(10, 115, 60, 13); }
    bool Told() const
    {
        return WaitUntil([&] { return Label() != before; }, kWaitMs);
    }

    TCompositor sway { TShell::Sway };
    const TSessionBus bus;
    TWaylandProgram host;
    std::unique_ptr<TVirtualPointer> pointer;
    std::vector<uint32_t> before;
};

// On the desktop's own portal (xdg-desktop-portal with its wlroots backend, started by the bus):
// Debian 12's offers no Screenshot portal on sway, so the first pick ends without a colour once the
// portal has answered, and the next one is refused at once.
TEST(HostOnSwayWithABus, APortalWithoutPickColorEndsThePickAndRefusesTheNext)
{
    THostOnABus on(true);
    ASSERT_TRUE(on.Shown());
    on.pointer->Click(kHostPickButtonX, kHostPickButtonY);
    const auto portalRuns = [&] {
        const std::optional<std::string> answer = on.sway.Run({ "dbus-send", "--bus=" + on.bus.Address(),
            "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.portal.Desktop" });
        return answer && answer->find("boolean true") != std::string::npos;
    };
    ASSERT_TRUE(WaitUntil(portalRuns, 20000)) << "the bus did not start the portal";
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // its answer to the pick
    EXPECT_EQ(on.Label(), on.before) << "the first pick was refused before the portal answered";
    on.pointer->Click(kHostPickButtonX, kHostPickButtonY);
    EXPECT_TRUE(on.Told()) << "the next pick was not refused";
    EXPECT_EQ(on.host.Stderr(), "");
}

// On a bus with no portal the pick is refused at once: the host says so, and takes input again.
TEST(HostOnSwayWithABus, WithoutAPortalThePickIsRefused)
{
    THostOnABus on(false);
    ASSERT_TRUE(on.Shown());
    on.pointer->Click(kHostPickButtonX, kHostPickButtonY);
    EXPECT_TRUE(on.Told()) << "the host was not told";
    on.pointer->Click(kHostCellX, kHostCellY); // input goes on as before
    EXPECT_TRUE(on.sway.WaitForPixel(kHostSwatchX, kHostSwatchY, kHostCellRRGGBB));
    EXPECT_EQ(on.host.Stderr(), "");
}

} // namespace

#endif
