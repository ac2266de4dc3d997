/*
 * Drives a libdbus connection by hand from the backend's loop. Open() connects and registers; the
 * constructor then has two descriptors watched, the bus socket and an eventfd that stands for
 * messages already read but not yet dispatched. Both lead to Ready(), which reads, dispatches
 * through Filter() and ObjectCall() to the stored handlers, and then calls Write(). Send(), Call()
 * and CallAndWait() use up the caller's reference to the message and call Write() too, which keeps
 * the writable watch in step with the outgoing queue. While m_fd is -1 the connection is not
 * served.
 */
#include <vorn/toolkit/dbus/DBusConnection.h>

#include <vorn/toolkit/backend/Backend.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <utility>

namespace vorn {

namespace {

// Carries what ReplyArrived() needs through libdbus's void pointer; Call() allocates it and
// libdbus hands it to FreePendingReply() in the end.
struct TPendingReply {
    const TDBusLibrary* Dbus;
    TDBusConnection::TReplyHandler Handler;
};

void ReplyArrived(DBusPendingCall* pending, void* data)
{
    auto* call = static_cast<TPendingReply*>(data);
    DBusMessage* reply = call->Dbus->dbus_pending_call_steal_reply(pending);
    const bool ok = reply && call->Dbus->dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    // An error reply reaches the handler as nullptr. A real reply is released right after, so a
    // handler that keeps it longer must take its own reference.
    if (call->Handler)
        call->Handler(ok ? reply : nullptr);
    if (reply)
        call->Dbus->dbus_message_unref(reply);
}

void FreePendingReply(void* data)
{
    delete static_cast<TPendingReply*>(data);
}

} // namespace

std::unique_ptr<TDBusConnection> TDBusConnection::Open(
    const TDBusLibrary& dbus, const std::string& address, TBackend& backend)
{
    DBusError error;
    dbus.dbus_error_init(&error);
    DBusConnection* connection = dbus.dbus_connection_open_private(address.c_str(), &error);
    // Registering sends Hello and waits for the answer. A private connection has to be closed
    // before its last reference goes, hence both calls on failure.
    if (connection && !dbus.dbus_bus_register(connection, &error)) {
        dbus.dbus_connection_close(connection);
        dbus.dbus_connection_unref(connection);
        connection = nullptr;
    }
    dbus.dbus_error_free(&error);
    if (!connection)
        return nullptr;
    // A bus that goes away ends the accessibility service, never the program.
    dbus.dbus_connection_set_exit_on_disconnect(connection, FALSE);
    std::unique_ptr<TDBusConnection> result(new TDBusConnection(dbus, connection, backend));
    // The constructor reports failure by leaving m_fd at -1; the destructor then closes the
    // connection.
    if (result->m_fd < 0)
        return nullptr;
    return result;
}

TDBusConnection::TDBusConnection(const TDBusLibrary& dbus, DBusConnection* connection, TBackend& backend)
    : m_dbus(dbus)
    , m_connection(connection)
    , m_backend(backend)
{
    if (const char* name = dbus.dbus_bus_get_unique_name(connection))
        m_uniqueName = name;
    dbus.dbus_connection_add_filter(connection, &TDBusConnection::Filter, this, nullptr);
    int fd = -1;
    if (!dbus.dbus_connection_get_unix_fd(connection, &fd)
        || !backend.WatchDescriptor(fd, [this] { Ready(); }))
        return;
    m_fd = fd;
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake >= 0 && !backend.WatchDescriptor(m_wake, [this] {
            uint64_t count = 0;
            // Reading resets the counter, so the descriptor stops being readable. It comes before
            // Ready(), whose WakeAgain() may raise it anew; the other way round that wake would be
            // lost.
            [[maybe_unused]] const ssize_t got = read(m_wake, &count, sizeof count);
            Ready();
        })) {
        close(std::exchange(m_wake, -1));
    }
    if (m_wake < 0) {
        // Without the eventfd, messages left over from a turn could sit unseen, so the socket's
        // watch is undone and Open() fails.
        backend.UnwatchDescriptor(std::exchange(m_fd, -1));
        return;
    }
}

TDBusConnection::~TDBusConnection()
{
    // The watches go before the connection, which owns the socket; only m_wake is ours to close.
    if (m_watchingWrites)
        m_backend.UnwatchWritable(m_fd);
    if (m_fd >= 0)
        m_backend.UnwatchDescriptor(m_fd);
    if (m_wake >= 0) {
        m_backend.UnwatchDescriptor(m_wake);
        close(m_wake);
    }
    m_dbus.dbus_connection_close(m_connection);
    m_dbus.dbus_connection_unref(m_connection);
}

bool TDBusConnection::Connected() const
{
    return m_dbus.dbus_connection_get_is_connected(m_connection);
}

bool TDBusConnection::Send(DBusMessage* message)
{
    if (!message)
        return false;
    // Checked before adding: at 8388607 queued bytes a message of any size still goes in, at
    // 8388608 it is dropped.
    const bool room = m_dbus.dbus_connection_get_outgoing_size(m_connection) < kMaxOutgoingBytes;
    if (room)
        m_dbus.dbus_connection_send(m_connection, message, nullptr);
    else
        ++m_dropped;
    m_dbus.dbus_message_unref(message);
    Write();
    return room;
}

void TDBusConnection::Call(DBusMessage* message, TReplyHandler onReply)
{
    if (!message)
        return;
    DBusPendingCall* pending = nullptr;
    if (m_dbus.dbus_connection_get_outgoing_size(m_connection) >= kMaxOutgoingBytes) {
        ++m_dropped;
        // Told as a failed call, from the loop as any answer is.
    } else if (m_dbus.dbus_connection_send_with_reply(
                   m_connection, message, &pending, DBUS_TIMEOUT_USE_DEFAULT)
        && pending) {
        m_dbus.dbus_pending_call_set_notify(
            pending, &ReplyArrived, new TPendingReply { &m_dbus, std::move(onReply) }, &FreePendingReply);
        // The connection holds its own reference until the answer or the timeout, so ours can go
        // at once.
        m_dbus.dbus_pending_call_unref(pending);
    }
    m_dbus.dbus_message_unref(message);
    Write();
}

DBusMessage* TDBusConnection::CallAndWait(DBusMessage* message, int timeoutMs)
{
    if (!message)
        return nullptr;
    DBusPendingCall* pending = nullptr;
    const bool sent = m_dbus.dbus_connection_get_outgoing_size(m_connection) < kMaxOutgoingBytes
        && m_dbus.dbus_connection_send_with_reply(m_connection, message, &pending, timeoutMs) && pending;
    if (!sent)
        ++m_dropped;
    m_dbus.dbus_message_unref(message);
    if (!pending)
        return nullptr;
    // Whoever answers may ask us something first (a screen reader looks at the focus before it
    // decides on a key): calls to us are served while waiting, as the loop would serve them.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Each round dispatches one message at most and shortens the wait: with timeoutMs 1000 and 300
    // ms gone, the next waits up to 700. Handlers thus run nested inside this call. A lost
    // connection ends the loop early.
    while (!m_dbus.dbus_pending_call_get_completed(pending)) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                  .count();
        if (left <= 0 || !m_dbus.dbus_connection_read_write_dispatch(m_connection, static_cast<int>(left)))
            break;
    }
    DBusMessage* reply = nullptr;
    if (m_dbus.dbus_pending_call_get_completed(pending)) {
        reply = m_dbus.dbus_pending_call_steal_reply(pending);
        if (reply && m_dbus.dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
            m_dbus.dbus_message_unref(reply);
            reply = nullptr;
        }
    } else {
        // Cancelled, so that a late answer is not kept for a caller that has gone.
        m_dbus.dbus_pending_call_cancel(pending);
    }
    m_dbus.dbus_pending_call_unref(pending);
    // Messages read during the wait no longer make the socket readable; those still queued need
    // the eventfd.
    WakeAgain();
    Write();
    return reply;
}

void TDBusConnection::AddMatch(const std::string& rule)
{
    // Without an error argument the call does not wait for the bus's answer.
    m_dbus.dbus_bus_add_match(m_connection, rule.c_str(), nullptr);
    Write();
}

void TDBusConnection::RemoveMatch(const std::string& rule)
{
    m_dbus.dbus_bus_remove_match(m_connection, rule.c_str(), nullptr);
    Write();
}

void TDBusConnection::Write()
{
    if (m_fd < 0)
        return;
    // A zero timeout reads and writes what the socket has and takes, and never waits.
    m_dbus.dbus_connection_read_write(m_connection, 0);
    WakeAgain();
    // A dead connection may keep unsent messages, and watching for them would wake the loop for
    // nothing.
    const bool more = m_dbus.dbus_connection_has_messages_to_send(m_connection) && Connected();
    if (more && !m_watchingWrites)
        m_watchingWrites = m_backend.WatchWritable(m_fd, [this] { Write(); });
    else if (!more && m_watchingWrites) {
        m_backend.UnwatchWritable(m_fd);
        m_watchingWrites = false;
    }
}

void TDBusConnection::WakeAgain()
{
    if (m_wake < 0 || m_dbus.dbus_connection_get_dispatch_status(m_connection) != DBUS_DISPATCH_DATA_REMAINS)
        return;
    const uint64_t one = 1;
    // The result can be ignored: a write is refused only when the counter is full, and then the
    // descriptor is readable already.
    [[maybe_unused]] const ssize_t put = write(m_wake, &one, sizeof one);
}

bool TDBusConnection::Serve(const std::string& path, TMessageHandler handler)
{
    static const DBusObjectPathVTable kTable { nullptr, &TDBusConnection::ObjectCall, nullptr, nullptr,
        nullptr, nullptr };
    // One handler is shared by all served paths, so a later call replaces it for the earlier ones
    // too.
    m_objectHandler = std::move(handler);
    return m_dbus.dbus_connection_try_register_fallback(m_connection, path.c_str(), &kTable, this, nullptr);
}

// Reads what arrived, hands a turn's share of the complete messages to their handlers and writes
// the answers; what is left wakes the loop again after the window's input was seen.
void TDBusConnection::Ready()
{
    // The eventfd stays watched after a disconnect and can still lead here.
    if (m_fd < 0)
        return;
    // A closed socket does not return at once: messages read before the end are still dispatched
    // below.
    const bool open = m_dbus.dbus_connection_read_write(m_connection, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTurnMs);
    // With 100 quick messages waiting, the turns take 32, 32, 32 and 4, as long as each stays
    // within kTurnMs.
    for (int i = 0; i < kMessagesPerTurn && std::chrono::steady_clock::now() < end; ++i)
        if (m_dbus.dbus_connection_dispatch(m_connection) != DBUS_DISPATCH_DATA_REMAINS)
            break;
    Write();
    if ((open && Connected()) || m_disconnectReported)
        return;
    // A closed socket stays readable: stop watching it, or the loop would spin.
    m_disconnectReported = true;
    if (m_watchingWrites)
        m_backend.UnwatchWritable(m_fd);
    m_watchingWrites = false;
    m_backend.UnwatchDescriptor(std::exchange(m_fd, -1));
    // A copy is called, since freeing the connection would otherwise destroy the function while it
    // runs.
    if (auto lost = OnDisconnect)
        lost(); // last: the owner may free this connection
}

DBusHandlerResult TDBusConnection::Filter(DBusConnection*, DBusMessage* message, void* data)
{
    auto* self = static_cast<TDBusConnection*>(data);
    // Method calls pass through here untouched and go on to ObjectCall().
    if (self->m_dbus.dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_SIGNAL || !self->m_signalHandler)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    return self->m_signalHandler(message) ? DBUS_HANDLER_RESULT_HANDLED : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

DBusHandlerResult TDBusConnection::ObjectCall(DBusConnection*, DBusMessage* message, void* data)
{
    auto* self = static_cast<TDBusConnection*>(data);
    if (self->m_dbus.dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL
        || !self->m_objectHandler)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    // Unhandled calls get libdbus's own "unknown method" error.
    return self->m_objectHandler(message) ? DBUS_HANDLER_RESULT_HANDLED : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

} // namespace vorn
