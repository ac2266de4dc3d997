#include "tests/PrivateBus.h"
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/dbus/DBusConnection.h>
#include <vorn/toolkit/dbus/DBusMessage.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <unistd.h>

using namespace vorn;

namespace {

using TClockNow = std::chrono::steady_clock;

// The program's end of a bus on the headless loop, answering every call to /vorn with a reply of
// `replyBytes` bytes, and a window whose clicks are counted.
struct DBusConnectionTest : ::testing::Test {
    void TearDown() override { alarm(0); }
    void Start(const TPrivateBus& bus, size_t replyBytes)
    {
        ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
        dbus = TDBusLibrary::Get();
        ASSERT_NE(dbus, nullptr);
        connection = TDBusConnection::Open(*dbus, bus.Address(), backend);
        ASSERT_NE(connection, nullptr);
        const std::string payload(replyBytes, 'x');
        connection->Serve("/vorn", [this, payload](DBusMessage* call) {
            ++handled;
            DBusMessage* reply = dbus->dbus_message_new_method_return(call);
            TDBusWriter(*dbus, reply).String(payload);
            connection->Send(reply);
            return true;
        });
        TForm& form = app.CreateForm<TForm>();
        form.SetBounds(0, 0, 100, 100);
        form.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++clicks; };
        form.Show();
        app.ProcessMessages();
        window = form.WindowId();
    }
    // Runs rounds until `done` or the time is up; returns the longest round in seconds.
    template <class F> double RunUntil(F done, double seconds = 20)
    {
        double longest = 0;
        const auto end = TClockNow::now() + std::chrono::duration<double>(seconds);
        while (!done() && TClockNow::now() < end) {
            const auto start = TClockNow::now();
            app.ProcessMessages();
            longest = std::max(longest, std::chrono::duration<double>(TClockNow::now() - start).count());
        }
        return longest;
    }

    THeadlessBackend backend;
    TApplication app { backend };
    const TDBusLibrary* dbus = nullptr;
    std::unique_ptr<TDBusConnection> connection;
    int handled = 0;
    int clicks = 0;
    int window = 0;
};

// The bus stops reading from a sender whose messages it still holds for a peer: with a peer that
// reads nothing, the program's replies pile up, and a blocking write would hang the loop for good.
TEST_F(DBusConnectionTest, APeerThatNeverReadsItsRepliesCannotHoldTheLoop)
{
    alarm(60); // a loop stuck in a write ends the test instead of hanging it
    const TPrivateBus bus(64 * 1024);
    Start(bus, 64 * 1024);
    TBusClient reader(*dbus, bus.Address());
    ASSERT_NE(reader.Connection(), nullptr);
    constexpr int kCalls = 300; // 19 MB of replies, asked for in 40 kB the bus takes at once
    reader.Call(connection->UniqueName(), "/vorn", "Big", kCalls);
    reader.Flush();
    const double longest = RunUntil([&] { return handled == kCalls; });
    EXPECT_EQ(handled, kCalls);
    EXPECT_GT(connection->Dropped(), 0) << "the bus should have stopped reading long before";
    EXPECT_LT(longest, 1.0);
    backend.MouseDown(window, TMouseButton::mbLeft, 10, 10);
    app.ProcessMessages();
    EXPECT_EQ(clicks, 1);
}

// A busy bus gets a bounded share of each round: input queued behind its messages is handled in
// the same round, not after all of them.
TEST_F(DBusConnectionTest, EachRoundHandlesABoundedShareOfTheBus)
{
    const TPrivateBus bus;
    Start(bus, 1);
    TBusClient caller(*dbus, bus.Address());
    ASSERT_NE(caller.Connection(), nullptr);
    constexpr int kCalls = 3000;
    caller.Call(connection->UniqueName(), "/vorn", "Ping", kCalls);
    caller.Flush();
    RunUntil([&] { return handled > 0; }, 10);
    backend.MouseDown(window, TMouseButton::mbLeft, 10, 10);
    const int before = handled;
    app.ProcessMessages();
    EXPECT_EQ(clicks, 1);
    // Two wakes a round at most, and each may find both the socket and the connection's own
    // wake-up ready: four turns.
    EXPECT_LE(handled - before, 4 * TDBusConnection::kMessagesPerTurn);
    RunUntil([&] { return handled == kCalls; });
    EXPECT_EQ(handled, kCalls) << "every call is answered in the end";
}

} // namespace
