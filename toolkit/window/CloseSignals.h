#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/WakeEvent.h>

#include <array>
#include <csignal>
#include <functional>

namespace vorn {

/// Turns the signals that ask a program to end (hang-up, interrupt, terminate) into a call from
/// the event loop, so the program closes as it does on a close request from the window manager.
/// The signal handler only sets a wake event that the backend watches; nothing else runs in it.
/// On Windows the console's events take their place: Ctrl+C, Ctrl+Break and the console's
/// closing. Only a signal whose handling is still the default is taken: one the user ignores (as nohup
/// does) or that the window system library already turns into a close request stays as it is.
/// When the backend cannot watch descriptors nothing is taken. One at a time per process.
class TCloseSignals {
public:
    TCloseSignals(TBackend& backend, std::function<void()> onSignal);
    /// Gives the signals back as they were and stops watching.
    ~TCloseSignals();
    TCloseSignals(const TCloseSignals&) = delete;
    TCloseSignals& operator=(const TCloseSignals&) = delete;

    /// Whether any signal is now handled here.
    bool Active() const;

private:
    void Drain();

    TBackend& m_backend;
    std::function<void()> m_onSignal;
    TWakeEvent m_wake;
    bool m_watched = false;
    std::array<bool, 3> m_taken {};
#ifndef _WIN32
    std::array<struct sigaction, 3> m_previous {};
#endif
};

} // namespace vorn
