#include <vorn/toolkit/window/CloseSignals.h>

#include <atomic>
#include <utility>

#ifdef _WIN32
// For the console's control handler only: the kernel's and the console's functions.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace vorn {

namespace {

// The active instance's wake event, for the handler.
std::atomic<const TWakeEvent*> g_wake { nullptr };

#ifdef _WIN32

// Runs on a thread of its own that the console starts. Once the console is closing, the process
// ends as soon as this returns: it waits instead, and the loop's own end ends the process.
BOOL WINAPI OnConsoleEvent(DWORD type)
{
    const TWakeEvent* wake = g_wake.load();
    if (!wake)
        return FALSE;
    wake->Set();
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

#else

constexpr std::array<int, 3> kSignals = { SIGHUP, SIGINT, SIGTERM };

void OnSignal(int)
{
    if (const TWakeEvent* wake = g_wake.load())
        wake->Set(); // keeps errno
}

#endif

} // namespace

TCloseSignals::TCloseSignals(TBackend& backend, std::function<void()> onSignal)
    : m_backend(backend)
    , m_onSignal(std::move(onSignal))
{
    if (g_wake.load() || m_wake.Descriptor() == -1)
        return;
    m_watched = m_backend.WatchDescriptor(m_wake.Descriptor(), [this] { Drain(); });
    if (!m_watched)
        return; // nothing would wake the loop: the signals keep ending the program at once
    g_wake.store(&m_wake);
#ifdef _WIN32
    m_taken[0] = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
#else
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
#endif
}

TCloseSignals::~TCloseSignals()
{
#ifdef _WIN32
    if (m_taken[0])
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
#else
    for (size_t i = 0; i < kSignals.size(); ++i)
        if (m_taken[i])
            sigaction(kSignals[i], &m_previous[i], nullptr);
#endif
    if (m_watched) {
        m_backend.UnwatchDescriptor(m_wake.Descriptor());
        g_wake.store(nullptr);
    }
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
    m_wake.Reset();
    if (m_onSignal)
        m_onSignal();
}

} // namespace vorn
