// The portal's eyedropper against a stand-in portal on a private bus: the Request/Response exchange,
// the colours and the refusals a portal may answer with, and a desktop without a portal.
#include "tests/PrivateBus.h"
#include <vorn/toolkit/backend/headless/HeadlessBackend.h>
#include <vorn/toolkit/dbus/DBusConnection.h>
#include <vorn/toolkit/dbus/DBusMessage.h>
#include <vorn/toolkit/dbus/PortalColorPick.h>
#include <vorn/toolkit/window/Application.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace vorn;

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";

// What the stand-in answers a PickColor with.
struct TAnswer {
    bool Reply = true; // a Request path; false: the method is unknown (a portal without PickColor)
    bool OtherPath = false; // a path of its own, not the one the token gives (older portals)
    uint32_t Response = 0;
    std::optional<std::vector<double>> Color; // "color" in the results
    bool Silent = false; // no answer at all
};

// A portal of the test's own, on the same loop as the program's end.
struct PortalColorPick : ::testing::Test {
    void SetUp() override
    {
        ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
        dbus = TDBusLibrary::Get();
        ASSERT_NE(dbus, nullptr);
    }
    void StartPortal()
    {
        portal = TDBusConnection::Open(*dbus, bus.Address(), backend);
        ASSERT_NE(portal, nullptr);
        DBusMessage* call = dbus->dbus_message_new_method_call(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName");
        TDBusWriter(*dbus, call).String(kPortal).UInt32(0);
        DBusMessage* reply = portal->CallAndWait(call, 5000);
        ASSERT_NE(reply, nullptr);
        dbus->dbus_message_unref(reply);
        portal->Serve(
            "/org/freedesktop/portal/desktop", [this](DBusMessage* message) { return PickColor(message); });
    }
    bool PickColor(DBusMessage* call)
    {
        const char* member = dbus->dbus_message_get_member(call);
        if (!member || std::string(member) != "PickColor" || !answer.Reply)
            return false;
        ++calls;
        if (answer.Silent)
            return true;
        TDBusReader reader(*dbus, call);
        EXPECT_EQ(reader.String(), "");
        std::string token;
        if (auto options = reader.Enter())
            while (auto entry = options->Enter())
                if (entry->String() == "handle_token")
                    token = entry->Enter()->String().value_or("");
        std::string sender = std::string(dbus->dbus_message_get_sender(call)).substr(1);
        std::replace(sender.begin(), sender.end(), '.', '_');
        const std::string path = answer.OtherPath
            ? "/org/freedesktop/portal/desktop/request/elsewhere/r1"
            : "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        DBusMessage* reply = dbus->dbus_message_new_method_return(call);
        TDBusWriter(*dbus, reply).ObjectPath(path);
        portal->Send(reply);
        // Another request's answer first: not ours.
        Respond("/org/freedesktop/portal/desktop/request/" + sender + "/someone", 0,
            std::vector<double> { 1, 1, 1 });
        // A path the client learns from the reply only is answered once it has listened there (the
        // user takes longer than that).
        if (answer.OtherPath)
            later = [this, path] { Respond(path, answer.Response, answer.Color); };
        else
            Respond(path, answer.Response, answer.Color);
        return true;
    }
    void Respond(const std::string& path, uint32_t response, const std::optional<std::vector<double>>& color)
    {
        DBusMessage* signal
            = dbus->dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
        TDBusWriter(*dbus, signal)
            .UInt32(response)
            .Container(DBUS_TYPE_ARRAY, "{sv}", [&](TDBusWriter& results) {
                if (!color)
                    return;
                results.Container(DBUS_TYPE_DICT_ENTRY, nullptr, [&](TDBusWriter& entry) {
                    const std::string type = "(" + std::string(color->size(), 'd') + ")";
                    entry.String("color").Container(DBUS_TYPE_VARIANT, type.c_str(), [&](TDBusWriter& value) {
                        value.Container(DBUS_TYPE_STRUCT, nullptr, [&](TDBusWriter& rgb) {
                            for (const double v : *color)
                                rgb.Double(v);
                        });
                    });
                });
            });
        portal->Send(signal);
    }
    // Starts a pick and runs the loop until it is done; the colour it gave, and whether it ran.
    bool Pick(TPortalColorPick& pick, std::optional<TColor>& color)
    {
        int done = 0;
        if (!pick.Start([&](std::optional<TColor> c) {
                ++done;
                color = c;
            }))
            return false;
        EXPECT_FALSE(pick.Start([](std::optional<TColor>) {})) << "a second pick while one runs";
        const auto start = std::chrono::steady_clock::now();
        while (done == 0 && std::chrono::steady_clock::now() < start + std::chrono::seconds(20)) {
            app.ProcessMessages();
            if (later && std::chrono::steady_clock::now() > start + std::chrono::milliseconds(200))
                std::exchange(later, nullptr)();
        }
        for (int i = 0; i < 5; ++i)
            app.ProcessMessages(); // a second answer would come now
        EXPECT_EQ(done, 1);
        return true;
    }

    TPrivateBus bus;
    THeadlessBackend backend;
    TApplication app { backend };
    const TDBusLibrary* dbus = nullptr;
    std::unique_ptr<TDBusConnection> portal;
    TAnswer answer;
    std::function<void()> later; // the stand-in's answer, sent a little after the reply
    int calls = 0;
};

TEST_F(PortalColorPick, TheResponseBringsTheColourOrNone)
{
    const double nan = std::nan("");
    const struct {
        const char* Case;
        TAnswer Answer;
        std::optional<TColor> Expected;
    } cases[] = {
        { "picked", { true, false, 0, std::vector<double> { 0.25, 0.5, 1.0 } }, RGB(64, 128, 255) },
        { "past the ends, clamped", { true, false, 0, std::vector<double> { 1.5, -0.25, 0.5 } },
            RGB(255, 0, 128) },
        { "an older portal's own path", { true, true, 0, std::vector<double> { 0, 0, 1 } }, RGB(0, 0, 255) },
        { "cancelled", { true, false, 1, std::vector<double> { 0.5, 0.5, 0.5 } }, std::nullopt },
        { "failed", { true, false, 2, std::nullopt }, std::nullopt },
        { "no colour", { true, false, 0, std::nullopt }, std::nullopt },
        { "two channels", { true, false, 0, std::vector<double> { 0.5, 0.5 } }, std::nullopt },
        { "not a number", { true, false, 0, std::vector<double> { nan, 0, 0 } }, std::nullopt },
    };
    StartPortal();
    TPortalColorPick pick(bus.Address(), backend);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        answer = c.Answer;
        std::optional<TColor> color = RGB(1, 2, 3);
        ASSERT_TRUE(Pick(pick, color));
        EXPECT_EQ(color, c.Expected);
    }
    EXPECT_EQ(calls, static_cast<int>(std::size(cases)));
}

// Each pick takes its rules for the Response off the bus again: past the few hundred a bus allows a
// connection, a pick would wait for an answer it never hears.
TEST_F(PortalColorPick, ManyPicksOneAfterAnother)
{
    StartPortal();
    answer.Color = std::vector<double> { 0, 1, 0 };
    TPortalColorPick pick(bus.Address(), backend);
    for (int i = 0; i < 600; ++i) {
        std::optional<TColor> color;
        ASSERT_TRUE(Pick(pick, color)) << "pick " << i;
        ASSERT_EQ(color, RGB(0, 255, 0)) << "pick " << i;
    }
}

TEST_F(PortalColorPick, UnavailableWithoutAPortalOrPickColor)
{
    std::optional<TColor> color;
    // No bus, and a bus without a portal: refused at once.
    TPortalColorPick noBus("", backend);
    EXPECT_FALSE(Pick(noBus, color));
    TPortalColorPick pick(bus.Address(), backend);
    EXPECT_FALSE(Pick(pick, color));
    // A portal that does not know PickColor: the error ends the pick without a colour, and later
    // picks are refused at once.
    StartPortal();
    answer.Reply = false;
    color = RGB(1, 2, 3);
    ASSERT_TRUE(Pick(pick, color));
    EXPECT_EQ(color, std::nullopt);
    EXPECT_FALSE(Pick(pick, color));
}

// The portal goes away before it answers: the bus answers the call with an error in its place.
TEST_F(PortalColorPick, ThePortalLeavingEndsThePick)
{
    StartPortal();
    answer.Silent = true;
    TPortalColorPick pick(bus.Address(), backend);
    int done = 0;
    std::optional<TColor> color = RGB(1, 2, 3);
    ASSERT_TRUE(pick.Start([&](std::optional<TColor> c) {
        ++done;
        color = c;
    }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (done == 0 && std::chrono::steady_clock::now() < end) {
        app.ProcessMessages();
        if (calls == 1 && portal)
            portal.reset();
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(color, std::nullopt);
}

TEST(PortalColour, ChannelsRoundToTheNearestLevel)
{
    EXPECT_EQ(TPortalColorPick::ColorOf(0, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(TPortalColorPick::ColorOf(1, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(TPortalColorPick::ColorOf(0.5 / 255, 127.49 / 255, 127.5 / 255), RGB(1, 127, 128));
}

} // namespace
