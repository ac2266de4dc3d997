/*
 * Follows the desktop's accessibility setting over the session bus and serves the application's
 * tree on the accessibility bus while that setting is on. FirstFrame connects, subscribes and asks
 * for the current values; later news comes in through StatusSignal. Both routes fill the same two
 * flags and end in Apply, which starts or stops serving to match them. Starting is asynchronous:
 * StartServing asks for the bus address and the adapter is built in the reply. From then on
 * RoundDone has the adapter compare and report the tree.
 */
#include <vorn/toolkit/atspi/Accessibility.h>

#include <vorn/toolkit/atspi/AccessibleTree.h>
#include <vorn/toolkit/atspi/AtSpiAdapter.h>
#include <vorn/toolkit/dbus/DBusConnection.h>
#include <vorn/toolkit/dbus/DBusMessage.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vorn {

namespace {

constexpr const char* kBusName = "org.a11y.Bus";
constexpr const char* kBusPath = "/org/a11y/bus";
constexpr const char* kStatus = "org.a11y.Status";

// A call to the session's accessibility service that does not start it: without it running,
// assistive technologies are off.
DBusMessage* BusCall(const TDBusLibrary& dbus, const char* iface, const char* member)
{
    DBusMessage* call = dbus.dbus_message_new_method_call(kBusName, kBusPath, iface, member);
    if (call)
        dbus.dbus_message_set_auto_start(call, FALSE);
    return call;
}

std::string SenderOf(const TDBusLibrary& dbus, DBusMessage* message)
{
    const char* sender = dbus.dbus_message_get_sender(message);
    return sender ? sender : "";
}

// The name screen readers announce the program by: the one the desktop knows it by.
std::string ProgramName(const TApplication& application)
{
    return application.AppName().empty() ? "program" : application.AppName();
}

} // namespace

TAccessibility::TAccessibility(TApplication& application)
    : m_application(application)
{
    m_application.AddObserver(this);
}

TAccessibility::~TAccessibility()
{
    StopServing();
    m_application.RemoveObserver(this);
}

void TAccessibility::StopServing()
{
    // The listener goes first because its lambda dereferences m_adapter, which the next line
    // empties.
    m_application.KeyListener = nullptr;
    m_adapter.reset();
}

void TAccessibility::FirstFrame()
{
    // Without a session bus nobody can ask for the tree: nothing is loaded at all.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return;
    const TDBusLibrary* dbus = TDBusLibrary::Get();
    if (!dbus)
        return;
    m_session = TDBusConnection::Open(*dbus, address, m_application.Backend());
    if (!m_session)
        return;
    m_session->OnSignal([this](DBusMessage* message) { return StatusSignal(message); });
    // The first argument of PropertiesChanged is the interface whose properties changed, so arg0
    // keeps the bus from waking us for other interfaces.
    m_session->AddMatch(std::string("type='signal',interface='org.freedesktop.DBus.Properties',"
                                    "member='PropertiesChanged',path='")
        + kBusPath + "',arg0='" + kStatus + "'");
    m_session->AddMatch(std::string("type='signal',sender='org.freedesktop.DBus',"
                                    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='")
        + kBusName + "'");
    // Asked after the matches are in place: a change made while the question is on its way then
    // arrives as a signal instead of being missed.
    QueryStatus();
}

void TAccessibility::QueryStatus()
{
    const TDBusLibrary& dbus = m_session->Library();
    DBusMessage* call = BusCall(dbus, "org.freedesktop.DBus.Properties", "GetAll");
    if (!call)
        return;
    TDBusWriter(dbus, call).String(kStatus);
    // If the service restarts while question 1 is open, question 2 raises the count to 2, and the
    // late answer to 1 is dropped because 1 != 2.
    const unsigned generation = ++m_generation;
    m_session->Call(call, [this, generation](DBusMessage* reply) {
        if (generation != m_generation)
            return;
        // No answer: the service is not running, so nothing is enabled.
        m_isEnabled = m_screenReaderEnabled = false;
        m_busOwner.clear();
        if (reply) {
            // A reply carries the unique name of its sender although the call used the well-known
            // one; StatusSignal compares later signals with it.
            m_busOwner = SenderOf(m_session->Library(), reply);
            TDBusReader r(m_session->Library(), reply);
            if (auto all = r.Enter())
                ReadSettings(*all);
        }
        Apply();
    });
}

bool TAccessibility::StatusSignal(DBusMessage* message)
{
    const TDBusLibrary& dbus = m_session->Library();
    if (dbus.dbus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged")) {
        TDBusReader r(dbus, message);
        // Declarators are evaluated from left to right, so this reads the arguments in order; the
        // old owner is read just to get past it.
        const auto name = r.String(), before = r.String(), after = r.String();
        if (name != kBusName || SenderOf(dbus, message) != "org.freedesktop.DBus")
            return false;
        m_busOwner = after.value_or("");
        if (!m_busOwner.empty()) {
            QueryStatus(); // the service (re)started: its setting may be anything
        } else {
            // Voids an answer still on its way from the service that has left, which would
            // otherwise switch things back on.
            ++m_generation;
            m_isEnabled = m_screenReaderEnabled = false;
            Apply();
        }
        return true;
    }
    if (dbus.dbus_message_is_signal(message, "org.freedesktop.DBus.Properties", "PropertiesChanged")) {
        TDBusReader r(dbus, message);
        // Anyone may broadcast a signal: only the service's own say about its setting counts.
        if (r.String() != kStatus || m_busOwner.empty() || SenderOf(dbus, message) != m_busOwner)
            return false;
        // Just the changed properties are listed, so a setting that is not among them keeps its
        // value.
        if (auto changed = r.Enter())
            ReadSettings(*changed);
        Apply();
        return true;
    }
    return false;
}

// The two settings out of a{sv}; other entries, and values that are not booleans, are passed over.
void TAccessibility::ReadSettings(TDBusReader& properties)
{
    while (auto entry = properties.Enter()) {
        const std::string name = entry->String().value_or("");
        auto value = entry->Enter();
        if (!value || value->Type() != DBUS_TYPE_BOOLEAN)
            continue;
        const bool on = value->Bool().value_or(false);
        if (name == "IsEnabled")
            m_isEnabled = on;
        else if (name == "ScreenReaderEnabled")
            m_screenReaderEnabled = on;
    }
}

void TAccessibility::Apply()
{
    // The value is recorded before the handler runs, so coming back here from the handler does not
    // tell it twice. While no handler is set nothing is recorded, and one set later hears of the
    // state at the next Apply.
    if (m_screenReaderEnabled != m_screenReaderTold && OnScreenReader) {
        m_screenReaderTold = m_screenReaderEnabled;
        OnScreenReader(m_screenReaderEnabled);
    }
    const bool wanted = m_isEnabled || m_screenReaderEnabled;
    if (!wanted) {
        // Makes an address reply that is still to come return without building an adapter.
        m_starting = false;
        StopServing();
        return;
    }
    if (!m_adapter && !m_starting)
        StartServing();
}

void TAccessibility::StartServing()
{
    const TDBusLibrary& dbus = m_session->Library();
    DBusMessage* call = BusCall(dbus, kBusName, "GetAddress");
    if (!call)
        return;
    m_starting = true;
    m_session->Call(call, [this](DBusMessage* reply) {
        // Switching off and on again while the first question is open brings two replies: the
        // first clears the flag, the second stops here.
        if (!m_starting)
            return; // switched off meanwhile
        m_starting = false;
        const auto address = reply ? TDBusReader(m_session->Library(), reply).String() : std::nullopt;
        // Without an address nothing is served; the flag is already down, so the next Apply that
        // wants service asks again.
        if (!address || address->empty())
            return;
        auto bus = TDBusConnection::Open(m_session->Library(), *address, m_application.Backend());
        if (!bus)
            return;
        bus->OnDisconnect = [this] { m_lost = true; };
        m_adapter = std::make_unique<TAtSpiAdapter>(std::move(bus),
            [this] { return DescribeApplicationTree(m_application, ProgramName(m_application)); });
        m_adapter->AfterAction = [this] {
            for (TForm* form : m_application.Forms())
                form->FlushImmediateDrawing();
        };
        m_application.KeyListener = [this](const TBackendEvent& key) { return m_adapter->NotifyKey(key); };
    });
}

void TAccessibility::RoundDone()
{
    // The accessibility bus's own connection may not be freed from inside its handlers.
    if (std::exchange(m_lost, false))
        StopServing();
    // Runs after the check above, so a lost connection is never refreshed. The flag was cleared
    // there as well, so an old loss cannot end a service started later.
    if (m_adapter)
        m_adapter->Refresh();
}

} // namespace vorn
