/*
 * Implements the clock interface over the standard steady clock.
 */
#include <vorn/toolkit/window/Clock.h>

namespace vorn {

namespace {

class TSteadyClock final : public TClock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
};

} // namespace

TClock& SystemClock()
{
    // Static, so the returned reference outlives the call.
    static TSteadyClock clock;
    return clock;
}

} // namespace vorn
