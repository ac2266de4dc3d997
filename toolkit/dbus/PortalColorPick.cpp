#include <vorn/toolkit/dbus/PortalColorPick.h>

#include <vorn/toolkit/base/Rounding.h>
#include <vorn/toolkit/dbus/DBusConnection.h>
#include <vorn/toolkit/dbus/DBusMessage.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorn {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kBus = "org.freedesktop.DBus";
// The bus daemon answers at once; this bounds a wedged one.
constexpr int kBusTimeoutMs = 1000;

} // namespace

TPortalColorPick::TPortalColorPick(std::string address, TBackend& backend)
    : m_address(std::move(address))
    , m_backend(backend)
{ }

TPortalColorPick::~TPortalColorPick() = default;

std::optional<TColor> TPortalColorPick::ColorOf(double red, double green, double blue)
{
    if (std::isnan(red) || std::isnan(green) || std::isnan(blue))
        return std::nullopt;
    const auto channel
        = [](double v) { return static_cast<uint8_t>(RoundToLong(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return RGB(channel(red), channel(green), channel(blue));
}

bool TPortalColorPick::Connect()
{
    if (m_bus && !m_lost)
        return true;
    m_bus.reset();
    m_lost = false;
    const TDBusLibrary* dbus = m_address.empty() ? nullptr : TDBusLibrary::Get();
    if (!dbus)
        return false;
    m_bus = TDBusConnection::Open(*dbus, m_address, m_backend);
    if (!m_bus)
        return false;
    m_bus->OnSignal([this](DBusMessage* message) { return Response(message); });
    m_bus->OnDisconnect = [this] {
        m_lost = true; // freed on the next pick, not from inside its own handler
        Finish(std::nullopt);
    };
    return true;
}

// Whether the portal runs, or the bus can start it: two quick questions to the bus itself, so that
// a desktop without a portal is told at once instead of after a call's timeout.
bool TPortalColorPick::PortalOnBus()
{
    const TDBusLibrary& dbus = m_bus->Library();
    const auto ask = [&](const char* member, bool withName) {
        DBusMessage* call = dbus.dbus_message_new_method_call(kBus, "/org/freedesktop/DBus", kBus, member);
        if (call && withName)
            TDBusWriter(dbus, call).String(kPortal);
        return m_bus->CallAndWait(call, kBusTimeoutMs);
    };
    bool found = false;
    if (DBusMessage* reply = ask("NameHasOwner", true)) {
        found = TDBusReader(dbus, reply).Bool().value_or(false);
        dbus.dbus_message_unref(reply);
    }
    if (found)
        return true;
    if (DBusMessage* reply = ask("ListActivatableNames", false)) {
        if (auto names = TDBusReader(dbus, reply).Enter())
            while (!found && names->Type() == DBUS_TYPE_STRING)
                found = names->String() == kPortal;
        dbus.dbus_message_unref(reply);
    }
    return found;
}

bool TPortalColorPick::Start(TBackend::TScreenColorDone done)
{
    if (m_done || m_refused || !done || !Connect() || !PortalOnBus())
        return false;
    const TDBusLibrary& dbus = m_bus->Library();
    // The Request's path follows from our name and the token (":1.42" gives "1_42"); its Response
    // is listened for before the call, so that a quick answer is not missed.
    const std::string token = "vorn" + std::to_string(++m_picks);
    std::string sender = m_bus->UniqueName().substr(m_bus->UniqueName().starts_with(':') ? 1 : 0);
    std::replace(sender.begin(), sender.end(), '.', '_');
    m_request = std::string(kPortalPath) + "/request/" + sender + "/" + token;
    // Each pick's rules go with it: a bus allows a connection a few hundred only.
    const auto listen = [this](const std::string& path) {
        m_rules.push_back("type='signal',sender='" + std::string(kPortal)
            + "',interface='org.freedesktop.portal.Request',member='Response',path='" + path + "'");
        m_bus->AddMatch(m_rules.back());
    };
    listen(m_request);
    DBusMessage* call = dbus.dbus_message_new_method_call(
        kPortal, kPortalPath, "org.freedesktop.portal.Screenshot", "PickColor");
    if (!call)
        return false;
    TDBusWriter(dbus, call).String("").Container(DBUS_TYPE_ARRAY, "{sv}", [&](TDBusWriter& options) {
        options.Container(DBUS_TYPE_DICT_ENTRY, nullptr, [&](TDBusWriter& entry) {
            entry.String("handle_token").Container(DBUS_TYPE_VARIANT, "s", [&](TDBusWriter& value) {
                value.String(token);
            });
        });
    });
    m_done = std::move(done);
    const int pick = m_picks;
    m_bus->Call(call, [this, pick, listen](DBusMessage* reply) {
        if (pick != m_picks || !m_done)
            return; // that pick is over
        const std::optional<std::string> request
            = reply ? TDBusReader(m_bus->Library(), reply).String() : std::nullopt;
        if (!request) {
            m_refused = true;
            Finish(std::nullopt);
            return;
        }
        // An older portal may name another path than the one the token gives.
        if (*request != m_request) {
            m_request = *request;
            listen(m_request);
        }
    });
    return true;
}

// Response (u response, a{sv} results): 0 with "color" (ddd) is a pick, 1 a cancel, 2 a failure.
bool TPortalColorPick::Response(DBusMessage* message)
{
    const TDBusLibrary& dbus = m_bus->Library();
    const char* path = dbus.dbus_message_get_path(message);
    if (!m_done || !dbus.dbus_message_is_signal(message, "org.freedesktop.portal.Request", "Response")
        || !path || m_request != path)
        return false;
    TDBusReader reader(dbus, message);
    const std::optional<uint32_t> response = reader.UInt32();
    std::optional<TColor> color;
    std::optional<TDBusReader> results = response == 0u ? reader.Enter() : std::nullopt;
    while (results && !color && results->Type() == DBUS_TYPE_DICT_ENTRY) {
        std::optional<TDBusReader> entry = results->Enter();
        if (!entry || entry->String() != "color")
            continue;
        std::optional<TDBusReader> variant = entry->Enter();
        std::optional<TDBusReader> rgb = variant ? variant->Enter() : std::nullopt;
        if (!rgb)
            break;
        const std::optional<double> r = rgb->Double(), g = rgb->Double(), b = rgb->Double();
        if (r && g && b)
            color = ColorOf(*r, *g, *b);
        break;
    }
    Finish(color);
    return true;
}

void TPortalColorPick::Finish(std::optional<TColor> color)
{
    m_request.clear();
    if (m_bus && !m_lost)
        for (const std::string& rule : m_rules)
            m_bus->RemoveMatch(rule);
    m_rules.clear();
    if (TBackend::TScreenColorDone done = std::exchange(m_done, nullptr))
        done(color);
}

} // namespace vorn
