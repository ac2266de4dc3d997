#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/base/Rounding.h>
#include <vorn/toolkit/graphics/Geometry.h>

#include <algorithm>
#include <cstdint>
#include <limits>

VORN_EXPORTS_BEGIN
namespace vorn {

/// The one rule between logical pixels (the layout's numbers) and device pixels (the
/// framebuffer's): a logical edge v lies at device round(v x scale), halves up. Every edge of
/// every rectangle goes through it, so neighbours that share a logical edge share the device edge
/// too, with no gap and no overlap at any scale. A one-pixel line is LineWidth device pixels wide.
/// At scale 1 both directions are the identity.
class TDeviceScale {
public:
    constexpr TDeviceScale() = default;
    /// `scale` at least 1 (ClampScale in toolkit/base/Scale.h).
    explicit TDeviceScale(double scale)
        : m_scale(scale)
        , m_one(scale == 1.0)
        , m_whole(scale == Floor(scale) && scale <= 64 ? static_cast<int>(scale) : 0)
        , m_lineWidth(std::max(1, static_cast<int>(Floor(scale + 0.5))))
    { }

    double Value() const { return m_scale; }
    bool IsOne() const { return m_one; }
    /// max(1, round(scale)): the device width of a line one logical pixel wide.
    int LineWidth() const { return m_lineWidth; }
    /// The scale when it is a whole number (each logical pixel k x k device pixels), else 0.
    int Whole() const { return m_whole; }

    /// The device edge of logical edge v.
    int64_t Edge(int64_t v) const
    {
        if (m_whole)
            return v * m_whole;
        return static_cast<int64_t>(Floor(static_cast<double>(v) * m_scale + 0.5));
    }
    /// The logical pixel whose device pixels hold device pixel p: the l with Edge(l) <= p < Edge(l + 1).
    int64_t Logical(int64_t p) const
    {
        if (m_whole) // rounded down, negative places too
            return (p >= 0 ? p : p - (m_whole - 1)) / m_whole;
        auto l = static_cast<int64_t>(Floor((static_cast<double>(p) + 0.5) / m_scale));
        while (Edge(l) > p) // the division's rounding, put right by the forward rule itself
            --l;
        while (Edge(l + 1) <= p)
            ++l;
        return l;
    }
    /// The device rectangle of a logical one, each edge by Edge, held within int.
    TRect Device(const TRect& r) const
    {
        if (m_one)
            return r;
        return { Narrow(Edge(r.Left)), Narrow(Edge(r.Top)), Narrow(Edge(r.Right)), Narrow(Edge(r.Bottom)) };
    }
    /// The logical pixels that hold any device pixel of `r`.
    TRect Covering(const TRect& r) const
    {
        if (m_one || r.IsEmpty())
            return r;
        return { Narrow(Logical(r.Left)), Narrow(Logical(r.Top)),
            Narrow(Logical(r.Right - int64_t { 1 }) + 1), Narrow(Logical(r.Bottom - int64_t { 1 }) + 1) };
    }

    friend bool operator==(const TDeviceScale& a, const TDeviceScale& b) { return a.m_scale == b.m_scale; }

private:
    static int Narrow(int64_t v)
    {
        return static_cast<int>(
            std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    double m_scale = 1.0;
    bool m_one = true;
    int m_whole = 1;
    int m_lineWidth = 1;
};

} // namespace vorn
VORN_EXPORTS_END
