#pragma once

#include <cstdint>
#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Counts presses of one button into clicks: a press within 500 ms of the one before and within
/// 32 pixels of it on each axis continues the series (2 for a double click, 3...), any other
/// starts a new one at 1.
class TClickCounter {
public:
    static constexpr uint32_t kIntervalMs = 500;
    static constexpr int kRadius = 32;

    /// timeMs is the server's millisecond clock, which wraps around.
    int Press(int button, int x, int y, uint32_t timeMs);

private:
    struct TLast {
        bool Valid = false;
        int X = 0, Y = 0;
        uint32_t Time = 0;
        int Count = 0;
    };
    TLast m_last[3];
};

} // namespace vorn
VORN_EXPORTS_END
