#include <vorn/toolkit/backend/x11/X11PixelFormat.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace vorn {

namespace {

template <class T> void Store(unsigned char* to, T value, bool swap)
{
    if (swap) {
        if constexpr (sizeof value == 2)
            value = static_cast<T>(__builtin_bswap16(value));
        else
            value = static_cast<T>(__builtin_bswap32(value));
    }
    std::memcpy(to, &value, sizeof value);
}

}

void TPixelFormat::Prepare()
{
    const unsigned long masks[3] = { RedMask, GreenMask, BlueMask };
    for (int i = 0; i < 3; ++i) {
        TChannel& c = m_channels[i];
        const int bits = std::popcount(masks[i]);
        c = {};
        c.Mask = static_cast<uint32_t>(masks[i]);
        c.Up = masks[i] ? std::countr_zero(masks[i]) : 0;
        if (bits <= 8) {
            c.Down = 8 - bits;
        } else {
            c.Widen = bits - 8;
            c.Fill = std::max(0, 16 - bits);
        }
    }
    m_swap = Msb != (std::endian::native == std::endian::big);
}

bool TPixelFormat::Direct() const
{
    return BitsPerPixel == 32 && RedMask == 0xFF0000 && GreenMask == 0xFF00 && BlueMask == 0xFF
        && Msb == (std::endian::native == std::endian::big);
}

uint32_t TPixelFormat::FromRgb(uint32_t rgb) const
{
    uint32_t pixel = 0;
    for (int i = 0; i < 3; ++i) {
        const TChannel& c = m_channels[i];
        const uint32_t v = (rgb >> (16 - 8 * i)) & 255;
        const uint32_t value = c.Widen ? (v << c.Widen) | (v >> c.Fill) : v >> c.Down;
        pixel |= (value << c.Up) & c.Mask;
    }
    return pixel;
}

void TPixelFormat::ConvertRow(const uint32_t* from, int count, unsigned char* to) const
{
    const TChannel &r = m_channels[0], &g = m_channels[1], &b = m_channels[2];
    const bool narrow = r.Widen == 0 && g.Widen == 0 && b.Widen == 0;
    if (BitsPerPixel == 16 && narrow) {
        // The common case, 5-6-5 or 5-5-5: three shifts and masks a pixel.
        for (int x = 0; x < count; ++x) {
            const uint32_t p = from[x];
            const uint32_t v = ((((p >> 16) & 255) >> r.Down << r.Up) & r.Mask)
                | ((((p >> 8) & 255) >> g.Down << g.Up) & g.Mask) | (((p & 255) >> b.Down << b.Up) & b.Mask);
            Store(to + 2 * x, static_cast<uint16_t>(v), m_swap);
        }
        return;
    }
    for (int x = 0; x < count; ++x) {
        const uint32_t v = FromRgb(from[x]);
        if (BitsPerPixel == 16)
            Store(to + 2 * x, static_cast<uint16_t>(v), m_swap);
        else
            Store(to + 4 * x, v, m_swap);
    }
}

long TPixelFormat::BytesPerLine(int width) const
{
    const long bits = static_cast<long>(width) * BitsPerPixel;
    const long pad = ScanlinePad > 0 ? ScanlinePad : 32;
    return (bits + pad - 1) / pad * pad / 8;
}

} // namespace vorn
