#pragma once

#include <vorn/toolkit/dbus/DBusLibrary.h>

#include <functional>
#include <memory>
#include <string>

namespace vorn {

class TBackend;

/// A private connection to one message bus, served from the program's event loop: the backend
/// watches its socket and the connection reads, dispatches and writes when it is readable.
/// Replies, signals and calls to our objects arrive on the loop's thread, never on another.
/// Nothing here blocks the loop: what the socket cannot take at once waits, up to
/// kMaxOutgoingBytes, until the socket is writable (beyond that, new messages are dropped, as a
/// peer that reads nothing would otherwise hold the program); and each wake of the loop handles
/// kMessagesPerTurn messages at most, for kTurnMs at most, so that window input is answered
/// while the bus is busy.
class TDBusConnection {
public:
    static constexpr long kMaxOutgoingBytes = 8L << 20;
    static constexpr int kMessagesPerTurn = 32;
    static constexpr int kTurnMs = 10;

    /// Called with the reply, or with nullptr when the call failed (an error reply included).
    using TReplyHandler = std::function<void(DBusMessage* reply)>;
    /// A signal or a call to our objects; true when it was handled.
    using TMessageHandler = std::function<bool(DBusMessage* message)>;

    /// Connects and says hello to the bus; nullptr when it cannot be reached.
    static std::unique_ptr<TDBusConnection> Open(
        const TDBusLibrary& dbus, const std::string& address, TBackend& backend);
    ~TDBusConnection();
    TDBusConnection(const TDBusConnection&) = delete;
    TDBusConnection& operator=(const TDBusConnection&) = delete;

    const TDBusLibrary& Library() const { return m_dbus; }
    const std::string& UniqueName() const { return m_uniqueName; }
    bool Connected() const;

    /// Sends and releases the message; false when it was dropped (the outgoing queue is full).
    bool Send(DBusMessage* message);
    /// Sends and releases a method call, then waits up to timeoutMs for its reply, which the
    /// caller releases; nullptr on an error reply, a timeout or a full queue. Messages that arrive
    /// meanwhile are handled as they come (the callee may call back before it answers).
    DBusMessage* CallAndWait(DBusMessage* message, int timeoutMs);
    /// Messages dropped because the outgoing queue was full.
    long Dropped() const { return m_dropped; }
    /// Sends and releases a method call; `onReply` runs from the event loop when the answer comes.
    void Call(DBusMessage* message, TReplyHandler onReply);
    void AddMatch(const std::string& rule);
    void RemoveMatch(const std::string& rule);
    /// Every signal that reaches this connection goes to `handler`.
    void OnSignal(TMessageHandler handler) { m_signalHandler = std::move(handler); }
    /// Method calls to `path` and every path below it go to `handler`; unhandled ones are answered
    /// with an error.
    bool Serve(const std::string& path, TMessageHandler handler);
    /// Runs once the bus went away, from the event loop.
    std::function<void()> OnDisconnect;

private:
    TDBusConnection(const TDBusLibrary& dbus, DBusConnection* connection, TBackend& backend);
    void Ready();
    /// Writes what the socket takes now; the rest waits for the socket to be writable.
    void Write();
    void WakeAgain();
    static DBusHandlerResult Filter(DBusConnection*, DBusMessage* message, void* self);
    static DBusHandlerResult ObjectCall(DBusConnection*, DBusMessage* message, void* self);

    const TDBusLibrary& m_dbus;
    DBusConnection* m_connection;
    TBackend& m_backend;
    int m_fd = -1;
    int m_wake = -1; // readable while messages read from the socket wait for a turn
    bool m_watchingWrites = false;
    long m_dropped = 0;
    std::string m_uniqueName;
    TMessageHandler m_signalHandler;
    TMessageHandler m_objectHandler;
    bool m_disconnectReported = false;
};

} // namespace vorn
