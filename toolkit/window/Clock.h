#pragma once

#include <vorn/toolkit/base/Export.h>

#include <chrono>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Where the application's timers read the time. The program uses SystemClock(); a test passes a
/// clock it moves by hand, so a timer fires without waiting for it.
class TClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~TClock() = default;
    virtual TimePoint Now() const = 0;
};

/// The monotonic clock of the system.
TClock& SystemClock();

} // namespace vorn
VORN_EXPORTS_END
