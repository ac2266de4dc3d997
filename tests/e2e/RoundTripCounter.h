#pragma once

// A display of its own in front of an X server that passes every byte through and counts the
// round trips of its clients: each time a client, having sent requests, receives replies. A batch
// of requests answered together counts once, as the client waits once. It also counts the
// pictures they send (PutImage and MIT-SHM's ShmPutImage) and their pixels.

#include <atomic>
#include <string>
#include <thread>

namespace e2e {

class TRoundTripCounter {
public:
    /// Listens for clients on a free display number of its own; throws std::runtime_error when
    /// none is free or the server's socket cannot be reached.
    explicit TRoundTripCounter(const std::string& serverDisplay);
    ~TRoundTripCounter();
    TRoundTripCounter(const TRoundTripCounter&) = delete;
    TRoundTripCounter& operator=(const TRoundTripCounter&) = delete;

    /// The value for a client's DISPLAY.
    const std::string& Display() const { return m_display; }
    long RoundTrips() const { return m_roundTrips.load(); }
    long Replies() const { return m_replies.load(); }
    long Puts() const { return m_puts.load(); }
    long long PutPixels() const { return m_putPixels.load(); }
    /// When the latest picture passed, on NowMs()'s clock; 0 before any.
    double LastPutMs() const { return m_lastPutMs.load(); }

private:
    void Run();

    std::string m_display;
    std::string m_serverPath;
    int m_listen = -1;
    int m_stop[2] = { -1, -1 };
    std::atomic<long> m_roundTrips { 0 }, m_replies { 0 }, m_puts { 0 };
    std::atomic<long long> m_putPixels { 0 };
    std::atomic<double> m_lastPutMs { 0 };
    std::thread m_thread;
};

}
