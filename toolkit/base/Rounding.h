#pragma once

#include <vorn/toolkit/base/Export.h>

#include <cstdint>

VORN_EXPORTS_BEGIN
namespace vorn {

/// std::floor, exactly, for every double (NaN and the infinities come back as they are), as inline
/// code: a call into the maths library would map and bind it at start-up for this one function.
constexpr double Floor(double v)
{
    // From 2^52 on every double is whole; NaN fails both comparisons.
    if (!(v < 4503599627370496.0 && v > -4503599627370496.0))
        return v;
    const auto whole = static_cast<double>(static_cast<int64_t>(v)); // toward zero, exact here
    if (whole == v)
        return v; // whole already, -0.0 included
    return whole > v ? whole - 1.0 : whole;
}

/// std::lround for values within a long: the nearest whole number, halves away from zero.
constexpr long RoundToLong(double v)
{
    const auto whole = static_cast<long>(v); // toward zero
    const double rest = v - static_cast<double>(whole); // exact: both are within 1 of each other
    return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

} // namespace vorn
VORN_EXPORTS_END
