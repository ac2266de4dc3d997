#pragma once

#include <vorn/toolkit/base/Export.h>

#include <cstdint>

VORN_EXPORTS_BEGIN
namespace vorn {

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

/// Modifier keys and mouse buttons held during an input event.
enum TShiftFlag : uint16_t {
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ssDouble = 1 << 6,
};
using TShiftState = uint16_t;

/// Virtual key codes, numbered as on the classic desktop (letters and digits are their ASCII upper case).
enum class TKey : uint16_t {
    Unknown = 0,
    Back = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    A = 'A',
    C = 'C',
    V = 'V',
    X = 'X',
    Z = 'Z',
};

/// The shift-state flag of a mouse button.
constexpr TShiftState ButtonFlag(TMouseButton button)
{
    switch (button) {
    case TMouseButton::mbLeft:
        return ssLeft;
    case TMouseButton::mbRight:
        return ssRight;
    case TMouseButton::mbMiddle:
        return ssMiddle;
    }
    return 0;
}

} // namespace vorn
VORN_EXPORTS_END
