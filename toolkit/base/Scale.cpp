#include <vorn/toolkit/base/Scale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vorn {

double ClampScale(double scale)
{
    return std::isnan(scale) ? 1.0 : std::clamp(scale, kMinScale, kMaxScale);
}

double ScaleOfDpi(double dpi)
{
    return ClampScale(dpi / 96.0);
}

std::optional<double> ParseScale(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc {} || stop != end || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return ClampScale(value);
}

std::optional<double> ScaleOverride()
{
    const char* text = std::getenv("VORN_SCALE");
    return text ? ParseScale(text) : std::nullopt;
}

} // namespace vorn
