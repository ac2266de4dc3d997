#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <vorn/toolkit/base/Input.h>
#include <vorn/toolkit/graphics/Geometry.h>
#include <vorn/toolkit/graphics/Surface.h>

using namespace vorn;

/// Reads a fuzzer's bytes as a stream of small values; past the end every read gives 0, so any input
/// decodes to something.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    { }
    bool Empty() const { return m_at >= m_size; }
    uint8_t U8() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
    uint32_t U32() { return static_cast<uint32_t>(U16()) | static_cast<uint32_t>(U16()) << 16; }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    /// A value in [0, n).
    size_t Below(size_t n) { return n == 0 ? 0 : U8() % n; }
    /// Up to `longest` raw bytes.
    std::string Bytes(size_t longest)
    {
        const size_t n = std::min<size_t>(U8() % (longest + 1), m_size - std::min(m_at, m_size));
        std::string s(reinterpret_cast<const char*>(m_data + m_at), n);
        m_at += n;
        return s;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

/// Ends the run with a message: libFuzzer keeps the input that did it.
[[noreturn]] void FuzzFailure(const std::string& what);
#define FUZZ_REQUIRE(condition, what)                                                                        \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            FuzzFailure(std::string(what) + " (" #condition ")");                                            \
    } while (false)

// The framebuffer checks, compiled without coverage instrumentation: they do the same for every input,
// and instrumenting their comparisons would cost far more than the drawing they check.
/// Covers the whole surface with noise from a seed, so a pixel written where it should not be shows.
void FillWithNoise(const TSurface& surface, uint32_t seed);
/// The first pixel (row by row) where the surface differs from `expected`, a copy of it taken earlier.
std::optional<TPoint> FirstDifference(const TSurface& surface, const std::vector<uint32_t>& expected);
