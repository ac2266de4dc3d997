#pragma once

#include <cstdint>

namespace vorn {

/// How the screen's pixels are laid out, and whether the 0x00RRGGBB framebuffer can be handed
/// over as it is; otherwise rows are converted with the shifts worked out once in Prepare().
struct TPixelFormat {
    int BitsPerPixel = 32;
    int ScanlinePad = 32; // the server pads each row of an image to this many bits
    unsigned long RedMask = 0xFF0000, GreenMask = 0xFF00, BlueMask = 0xFF;
    bool Msb = false; // the server's image byte order is most significant byte first

    /// Works out the conversion from the masks and the byte order; call after setting them.
    void Prepare();
    /// True when a 0x00RRGGBB word in this machine's byte order is already the screen's pixel.
    bool Direct() const;
    /// The screen's pixel for a 0x00RRGGBB one, in the low BitsPerPixel bits.
    uint32_t FromRgb(uint32_t rgb) const;
    /// Converts `count` 0x00RRGGBB pixels into a row of the screen's format (16 or 32 bits each,
    /// in the server's byte order).
    void ConvertRow(const uint32_t* from, int count, unsigned char* to) const;
    /// The bytes of one image row `width` pixels wide, padded as the server pads them.
    long BytesPerLine(int width) const;

private:
    // Per channel, for an 8-bit value v: (v >> Down) << Up when the channel has at most 8 bits,
    // else ((v << Widen) | (v >> Fill)) << Up, the top bits repeated into the new low ones.
    struct TChannel {
        int Down = 0, Widen = 0, Fill = 0, Up = 0;
        uint32_t Mask = 0;
    };
    TChannel m_channels[3];
    bool m_swap = false; // the server's byte order is not this machine's
};

} // namespace vorn
