#pragma once

#include <vorn/toolkit/atspi/DBusLibrary.h>

#include <functional>
#include <memory>
#include <string>

namespace vorn {

class TBackend;

/// A private connection to one message bus, served from the program's event loop: the backend
/// watches its socket and the connection reads, dispatches and writes when it is readable.
/// Replies, signals and calls to our objects arrive on the loop's thread, never on another.
class TDBusConnection {
public:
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

    /// Sends and releases the message.
    void Send(DBusMessage* message);
    /// Sends and releases a method call; `onReply` runs from the event loop when the answer comes.
    void Call(DBusMessage* message, TReplyHandler onReply);
    void AddMatch(const std::string& rule);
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
    static DBusHandlerResult Filter(DBusConnection*, DBusMessage* message, void* self);
    static DBusHandlerResult ObjectCall(DBusConnection*, DBusMessage* message, void* self);

    const TDBusLibrary& m_dbus;
    DBusConnection* m_connection;
    TBackend& m_backend;
    int m_fd = -1;
    std::string m_uniqueName;
    TMessageHandler m_signalHandler;
    TMessageHandler m_objectHandler;
    bool m_disconnectReported = false;
};

} // namespace vorn
