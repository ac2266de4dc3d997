/*
 * Measures each press against the one remembered for the same button, then replaces it.
 */
#include <vorn/toolkit/backend/input/ClickCounter.h>

#include <cstdlib>

namespace vorn {

int TClickCounter::Press(int button, int x, int y, uint32_t timeMs)
{
    if (button < 0 || button > 2)
        return 1;
    TLast& last = m_last[button];
    // Unsigned subtraction survives the wrap: 5 - 0xFFFFFFFB is 10 ms.
    const bool continues = last.Valid && timeMs - last.Time <= kIntervalMs && std::abs(x - last.X) <= kRadius
        && std::abs(y - last.Y) <= kRadius;
    last.Count = continues && last.Count < 255 ? last.Count + 1 : continues ? last.Count : 1;
    last = { true, x, y, timeMs, last.Count };
    return last.Count;
}

} // namespace vorn
