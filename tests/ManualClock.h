#pragma once

#include <vorn/toolkit/window/Clock.h>

using namespace vorn;

/// A clock that stands still until the test moves it, so timers fire without sleeping.
class TManualClock : public TClock {
public:
    TimePoint Now() const override { return m_now; }
    void Advance(std::chrono::milliseconds by) { m_now += by; }

private:
    TimePoint m_now {};
};
