/*
 * Relays X11 connections between a listening abstract socket and the real server's socket, reading
 * the protocol on the way to count replies, round trips and pictures. The constructor binds a
 * display and starts one thread; Run polls there and passes each chunk first through the link's
 * parser, then to the other side. Client requests and server messages are parsed apart but share
 * TRequests, since the opcode of MIT-SHM is known only from a server reply matched to its request
 * by sequence number. The destructor wakes the thread through a pipe and joins it before closing
 * what it uses.
 */
#include "tests/e2e/RoundTripCounter.h"

#include "tests/e2e/Harness.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Display numbers this counter may take; their sockets live in the abstract namespace only, so
// nothing is left on disk and a taken number just fails to bind.
constexpr int kFirstDisplay = 200, kLastDisplay = 299;

// An abstract name begins with a zero byte and is delimited by the length alone, so the length
// counts exactly that byte and the path: "/tmp/.X11-unix/X200" gives the family field plus 1 + 19.
// Counting trailing zeros would bind a different name.
sockaddr_un Address(const std::string& path, bool abstract, socklen_t& length)
{
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    std::memcpy(a.sun_path + offset, path.data(), std::min(path.size(), sizeof a.sun_path - 1 - offset));
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    return a;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) at -O2 on prepending a literal.
std::string SocketPath(const std::string& number)
{
    std::string path("/tmp/.X11-unix/X");
    path.append(number);
    return path;
}

uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr int kPutImage = 72, kQueryExtension = 98, kShmPutImage = 3;
constexpr size_t kHeadBytes = 28; // enough of any request for what is read of it

// The client's side, request by request (little-endian clients only): the pictures it sends.
struct TRequests {
    bool SetupDone = false;
    // Counts as the server does: the first request after the setup is 1, and 16 bits wrap just as
    // the field in replies does.
    uint16_t Sequence = 0; // of the last request
    std::vector<unsigned char> Head; // the start of the request being read
    size_t Skip = 0; // bytes of it still to pass
    // Stays -1 until ParseServer reads the server's answer, and also if the extension is absent,
    // so no request is then taken for ShmPutImage.
    int ShmOpcode = -1;
    int ShmQuery = -1; // the sequence of the QueryExtension for MIT-SHM, until answered

    // Calls put(pixels) for each picture these bytes complete the start of.
    template <class F> void Parse(const unsigned char* data, size_t n, F&& put)
    {
        // State lives in the members, so a request may be split across calls at any byte.
        for (size_t i = 0; i < n;) {
            if (Skip > 0) {
                const size_t k = std::min(Skip, n - i);
                Skip -= k;
                i += k;
                continue;
            }
            Head.push_back(data[i++]);
            if (!SetupDone) {
                if (Head.size() == 12) {
                    const auto pad = [](size_t v) { return (v + 3) / 4 * 4; };
                    // The setup carries two strings, each padded to four bytes: lengths 18 and 16
                    // leave 20 + 16 = 36 bytes to skip.
                    Skip = pad(Le16(Head.data() + 6)) + pad(Le16(Head.data() + 8));
                    SetupDone = true;
                    Head.clear();
                }
                continue;
            }
            if (Head.size() < 4)
                continue;
            // Lengths count four-byte units including the header. Zero marks a big request, whose
            // real length is in the next 32 bits.
            size_t length = 4 * size_t { Le16(Head.data() + 2) };
            const bool big = length == 0;
            if (big) {
                if (Head.size() < 8)
                    continue;
                length = 4 * size_t { Le32(Head.data() + 4) };
            }
            // Short requests are awaited whole, long ones only up to the fields read below; a
            // 16-byte QueryExtension needs 16 bytes, a huge PutImage 28, or 32 when big.
            if (Head.size() < std::min(length, kHeadBytes + (big ? 4 : 0)))
                continue;
            ++Sequence;
            // The fields after the length, wherever a big request's longer length put them.
            const unsigned char* f = Head.data() + (big ? 4 : 0);
            const size_t have = Head.size() - (big ? 4 : 0);
            if (Head[0] == kPutImage && have >= 16)
                put(int64_t { Le16(f + 12) } * Le16(f + 14));
            else if (ShmOpcode >= 0 && Head[0] == ShmOpcode && Head[1] == kShmPutImage && have >= 24)
                put(int64_t { Le16(f + 20) } * Le16(f + 22));
            else if (Head[0] == kQueryExtension && have >= 15 && Le16(f + 4) == 7
                && std::memcmp(f + 8, "MIT-SHM", 7) == 0)
                ShmQuery = Sequence;
            // A 40024-byte request with 28 bytes read leaves 39996 to skip. The min keeps the
            // unsigned subtraction from wrapping when the stated length is below what was read.
            Skip = length - std::min(length, Head.size());
            Head.clear();
        }
    }
};

// One client's connection and what has been seen of the server's side of it.
struct TLink {
    int Client = -1, Server = -1;
    std::vector<unsigned char> Pending; // server bytes not yet a whole message
    bool SetupDone = false;
    bool ClientSpoke = false; // since the last round trip counted
    TRequests Requests;

    ~TLink()
    {
        close(Client);
        close(Server);
    }

    // The number of replies completed by these bytes from the server.
    long ParseServer(const unsigned char* data, size_t n)
    {
        Pending.insert(Pending.end(), data, data + n);
        long replies = 0;
        size_t at = 0;
        for (;;) {
            const size_t left = Pending.size() - at;
            const unsigned char* m = Pending.data() + at;
            size_t size = 0;
            if (!SetupDone) {
                if (left < 8)
                    break;
                // The setup answer has an 8-byte head and then a length in four-byte units: bytes
                // 2 and 1 make 258 units, so 1040 bytes in all.
                size = 8 + 4 * size_t(m[6] | m[7] << 8);
            } else {
                if (left < 32)
                    break;
                // The top bit only marks events sent by another client, so it is masked off.
                const int type = m[0] & 0x7F;
                // Replies (1) and generic events (35) may extend past 32 bytes; a length field of
                // 3 makes 44.
                size = type == 1 || type == 35 ? 32 + 4 * size_t(Le32(m + 4)) : 32;
                // Counted only when whole, as an incomplete reply stays in Pending and is looked
                // at again on the next call.
                if (left >= size && type == 1) {
                    ++replies;
                    if (Requests.ShmQuery >= 0 && Le16(m + 2) == Requests.ShmQuery) {
                        Requests.ShmOpcode = m[8] ? m[9] : -1;
                        Requests.ShmQuery = -1;
                    }
                }
            }
            if (left < size)
                break;
            at += size;
            SetupDone = true;
        }
        // Drops the whole messages and keeps the tail: 40 bytes holding one 32-byte event leave 8.
        Pending.erase(Pending.begin(), Pending.begin() + static_cast<long>(at));
        return replies;
    }
};

}

namespace e2e {

TRoundTripCounter::TRoundTripCounter(const std::string& serverDisplay)
{
    // ":0" becomes "0"; without a colon, npos + 1 wraps to 0 and the whole string is used.
    m_serverPath = SocketPath(serverDisplay.substr(serverDisplay.find(':') + 1));
    for (int n = kFirstDisplay; n <= kLastDisplay && m_listen < 0; ++n) {
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un a = Address(SocketPath(std::to_string(n)), true, length);
        if (bind(s, reinterpret_cast<const sockaddr*>(&a), length) == 0 && listen(s, 8) == 0) {
            m_listen = s;
            m_display = std::string(1, ':').append(std::to_string(n));
        } else {
            close(s);
        }
    }
    if (m_listen < 0)
        throw std::runtime_error("no display number free for counting round trips");
    if (pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // Started last, because Run uses the listening socket, the pipe and the server path at once.
    m_thread = std::thread([this] { Run(); });
}

TRoundTripCounter::~TRoundTripCounter()
{
    const char byte = 0;
    // Run polls without a timeout, so this byte is what makes it return and lets the join finish.
    [[maybe_unused]] const ssize_t n = write(m_stop[1], &byte, 1);
    m_thread.join();
    close(m_listen);
    close(m_stop[0]);
    close(m_stop[1]);
}

void TRoundTripCounter::Run()
{
    // Held by pointer so that addresses in closed stay valid, and so that each link's descriptors
    // are closed once, by its destructor.
    std::vector<std::unique_ptr<TLink>> links;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        std::vector<pollfd> fds { { m_stop[0], POLLIN, 0 }, { m_listen, POLLIN, 0 } };
        for (const auto& l : links) {
            fds.push_back({ l->Client, POLLIN, 0 });
            fds.push_back({ l->Server, POLLIN, 0 });
        }
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        if (fds[1].revents) {
            auto link = std::make_unique<TLink>();
            link->Client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            link->Server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            socklen_t length = 0;
            const sockaddr_un a = Address(m_serverPath, false, length);
            // If either side fails, the link is destroyed at the end of this block, which hangs up
            // on the client.
            if (link->Client >= 0
                && connect(link->Server, reinterpret_cast<const sockaddr*>(&a), length) == 0)
                links.push_back(std::move(link));
        }
        std::vector<TLink*> closed;
        for (size_t i = 0; i < links.size(); ++i) {
            TLink& l = *links[i];
            for (const bool fromClient : { true, false }) {
                if (!fds[2 + 2 * i + (fromClient ? 0 : 1)].revents)
                    continue;
                const ssize_t n = read(fromClient ? l.Client : l.Server, buffer.data(), buffer.size());
                // End of stream or an error on either side ends the whole link.
                if (n <= 0) {
                    closed.push_back(&l);
                    break;
                }
                const auto size = static_cast<size_t>(n);
                if (fromClient) {
                    l.ClientSpoke = true;
                    l.Requests.Parse(buffer.data(), size, [this](int64_t pixels) {
                        ++m_puts;
                        m_putPixels += pixels;
                        m_lastPutMs = NowMs();
                    });
                } else if (const long replies = l.ParseServer(buffer.data(), size); replies > 0) {
                    m_replies += replies;
                    // Three replies in one read add 3 to the replies but 1 here; more replies add
                    // nothing until the client sends again.
                    if (std::exchange(l.ClientSpoke, false))
                        ++m_roundTrips;
                }
                // Forwarding comes after parsing, so the counters already include a reply when the
                // client gets it, and the MIT-SHM opcode is known before the client can use it. A
                // write may take only part, hence the loop.
                for (size_t sent = 0; sent < size;) {
                    const ssize_t w
                        = write(fromClient ? l.Server : l.Client, buffer.data() + sent, size - sent);
                    if (w <= 0)
                        break;
                    sent += static_cast<size_t>(w);
                }
            }
        }
        std::erase_if(links,
            [&](const auto& l) { return std::find(closed.begin(), closed.end(), l.get()) != closed.end(); });
    }
}

}
