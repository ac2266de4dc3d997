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

namespace {

// Channels of at most 8 bits: each is the pixel shifted so that the channel's top bits land on
// its mask, then masked, with the same shifts for every pixel, so the loop vectorises.
template <class TOut, bool Swap>
void NarrowRow(const uint32_t* from, int count, unsigned char* to, const int (&right)[3],
    const int (&left)[3], const uint32_t (&mask)[3])
{
    for (int x = 0; x < count; ++x) {
        const uint32_t p = from[x];
        auto v = static_cast<TOut>((((p >> right[0]) << left[0]) & mask[0])
            | (((p >> right[1]) << left[1]) & mask[1]) | (((p >> right[2]) << left[2]) & mask[2]));
        if constexpr (Swap) {
            if constexpr (sizeof(TOut) == 2)
                v = static_cast<TOut>(__builtin_bswap16(v));
            else
                v = static_cast<TOut>(__builtin_bswap32(v));
        }
        std::memcpy(to + sizeof(TOut) * static_cast<size_t>(x), &v, sizeof v);
    }
}

}

void TPixelFormat::ConvertRow(const uint32_t* from, int count, unsigned char* to) const
{
    const bool narrow = m_channels[0].Widen == 0 && m_channels[1].Widen == 0 && m_channels[2].Widen == 0;
    if (narrow) {
        int right[3], left[3];
        uint32_t mask[3];
        for (int i = 0; i < 3; ++i) {
            // Where the channel's kept top bits start in 0x00RRGGBB, and where they go.
            const int shift = 16 - 8 * i + m_channels[i].Down - m_channels[i].Up;
            right[i] = std::max(shift, 0);
            left[i] = std::max(-shift, 0);
            mask[i] = m_channels[i].Mask;
        }
        if (BitsPerPixel == 16)
            (m_swap ? NarrowRow<uint16_t, true> : NarrowRow<uint16_t, false>)(from, count, to, right, left,
                mask);
        else
            (m_swap ? NarrowRow<uint32_t, true> : NarrowRow<uint32_t, false>)(from, count, to, right, left,
                mask);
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
