#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace vorn {

/// n copies of a framebuffer pixel from p on. A short span in 16-byte stores, the last one
/// overlapping the one before: GCC vectorises neither std::fill_n of 32-bit values nor a plain loop
/// at -O2, and a short span is over before a vectorised loop's set-up would pay off at -O3. A long
/// one, where wchar_t is 32 bits, through the C library's fill of wide characters, which uses the
/// widest stores the processor has, as memset does.
inline void FillSpan(uint32_t* p, size_t n, uint32_t pixel)
{
    if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            p[i] = pixel;
        return;
    }
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        if (n >= 64) {
            wchar_t unit;
            std::memcpy(&unit, &pixel, sizeof unit);
            std::wmemset(reinterpret_cast<wchar_t*>(p), unit, n);
            return;
        }
    }
    const uint32_t quad[4] = { pixel, pixel, pixel, pixel };
    for (size_t i = 0; i + 4 < n; i += 4)
        std::memcpy(p + i, quad, sizeof quad);
    std::memcpy(p + n - 4, quad, sizeof quad);
}

} // namespace vorn
