#pragma once

#include <vorn/toolkit/dbus/DBusLibrary.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

/// A message bus of the test's own (dbus-daemon) in a scratch folder, with limits it chooses;
/// Address() is empty when it could not start.
class TPrivateBus {
public:
    explicit TPrivateBus(long maxIncomingBytes = 1'000'000'000)
    {
        char folder[] = "/tmp/vorn-bus-XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        const std::string config = m_folder + "/bus.conf";
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << m_folder
            << "</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow user=\"*\"/><allow send_destination=\"*\"/>"
               "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
               "<limit name=\"max_incoming_bytes\">"
            << maxIncomingBytes
            << "</limit><limit name=\"max_replies_per_connection\">100000</limit></busconfig>\n";
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 3);
            const int quiet = open("/dev/null", O_WRONLY); // its notes on limits it may not raise
            dup2(quiet, 1);
            dup2(quiet, 2);
            prctl(PR_SET_PDEATHSIG, SIGTERM); // a test killed on its timeout takes its bus along
            execlp("dbus-daemon", "dbus-daemon", "--nofork", "--print-address=3",
                ("--config-file=" + config).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char line[512] = {};
        FILE* reader = fdopen(out[0], "r");
        if (reader && std::fgets(line, sizeof line, reader))
            m_address = std::string(line).substr(0, std::string(line).find('\n'));
        if (reader)
            std::fclose(reader);
    }
    ~TPrivateBus()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }
    TPrivateBus(const TPrivateBus&) = delete;
    TPrivateBus& operator=(const TPrivateBus&) = delete;

    const std::string& Address() const { return m_address; }

private:
    std::string m_folder;
    std::string m_address;
    pid_t m_pid = -1;
};

/// A bare client of a bus, driven by the test: it sends when told and reads only when told.
class TBusClient {
public:
    TBusClient(const vorn::TDBusLibrary& dbus, const std::string& address)
        : m_dbus(dbus)
    {
        DBusError error;
        dbus.dbus_error_init(&error);
        m_connection = dbus.dbus_connection_open_private(address.c_str(), &error);
        if (m_connection && !dbus.dbus_bus_register(m_connection, &error)) {
            dbus.dbus_connection_close(m_connection);
            dbus.dbus_connection_unref(m_connection);
            m_connection = nullptr;
        }
        dbus.dbus_error_free(&error);
    }
    ~TBusClient()
    {
        if (m_connection) {
            m_dbus.dbus_connection_close(m_connection);
            m_dbus.dbus_connection_unref(m_connection);
        }
    }
    TBusClient(const TBusClient&) = delete;
    TBusClient& operator=(const TBusClient&) = delete;

    DBusConnection* Connection() const { return m_connection; }
    /// Queues `count` calls of `member` on `path` of `destination`, replies wanted but never read.
    void Call(const std::string& destination, const std::string& path, const char* member, int count)
    {
        for (int i = 0; i < count; ++i) {
            DBusMessage* call
                = m_dbus.dbus_message_new_method_call(destination.c_str(), path.c_str(), "vorn.Test", member);
            m_dbus.dbus_connection_send(m_connection, call, nullptr);
            m_dbus.dbus_message_unref(call);
        }
    }
    /// Writes what was queued, however long the bus takes to read it.
    void Flush() { m_dbus.dbus_connection_flush(m_connection); }

private:
    const vorn::TDBusLibrary& m_dbus;
    DBusConnection* m_connection = nullptr;
};
