#include <vorn/toolkit/window/CloseSignals.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace vorn {

namespace {

constexpr std::array<int, 3> kSignals = { SIGHUP, SIGINT, SIGTERM };

// The write end of the active instance's pipe, for the handler.
std::atomic<int> g_writeEnd { -1 };

void OnSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = write(g_writeEnd.load(), &byte, 1);
    errno = saved;
}

} // namespace

TCloseSignals::TCloseSignals(TBackend& backend, std::function<void()> onSignal)
    : m_backend(backend)
    , m_onSignal(std::move(onSignal))
{
    if (g_writeEnd.load() >= 0 || pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_watched = m_backend.WatchDescriptor(m_pipe[0], [this] { Drain(); });
    if (!m_watched)
        return; // nothing would wake the loop: the signals keep ending the program at once
    g_writeEnd.store(m_pipe[1]);
    struct sigaction action { };
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals)
        sigaddset(&action.sa_mask, number);
    for (size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction& previous = m_previous[i];
        m_taken[i] = sigaction(kSignals[i], nullptr, &previous) == 0 && !(previous.sa_flags & SA_SIGINFO)
            && previous.sa_handler == SIG_DFL && sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

TCloseSignals::~TCloseSignals()
{
    for (size_t i = 0; i < kSignals.size(); ++i)
        if (m_taken[i])
            sigaction(kSignals[i], &m_previous[i], nullptr);
    if (m_watched) {
        m_backend.UnwatchDescriptor(m_pipe[0]);
        g_writeEnd.store(-1);
    }
    for (const int fd : m_pipe)
        if (fd >= 0)
            close(fd);
}

bool TCloseSignals::Active() const
{
    for (const bool taken : m_taken)
        if (taken)
            return true;
    return false;
}

void TCloseSignals::Drain()
{
    bool arrived = false;
    char bytes[64];
    for (;;) {
        const ssize_t n = read(m_pipe[0], bytes, sizeof bytes);
        if (n > 0)
            arrived = true;
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    if (arrived && m_onSignal)
        m_onSignal();
}

} // namespace vorn
