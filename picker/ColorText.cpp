#include <vorn/picker/ColorText.h>

namespace vorn {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text, bool (*blank)(char))
{
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

/// The value of 1 to `longest` hex digits, the whole of `digits`.
std::optional<uint32_t> HexValue(std::string_view digits, size_t longest)
{
    if (digits.empty() || digits.size() > longest)
        return std::nullopt;
    uint32_t value = 0;
    for (const char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    return value;
}

int32_t FromRRGGBB(uint32_t rrggbb)
{
    return static_cast<int32_t>((rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16);
}

std::optional<int32_t> SixDigits(std::string_view digits)
{
    if (digits.size() != 6)
        return std::nullopt;
    const auto value = HexValue(digits, 6);
    return value ? std::optional(FromRRGGBB(*value)) : std::nullopt;
}

bool IsSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

std::optional<int32_t> Functional(std::string_view inside)
{
    uint32_t channels[3] {};
    for (int n = 0; n < 3; ++n) {
        const size_t end = n < 2 ? inside.find(',') : inside.size();
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view number = Trimmed(inside.substr(0, end), IsSpaceOrTab);
        if (number.empty() || number.size() > 3)
            return std::nullopt;
        uint32_t value = 0;
        for (const char c : number) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + static_cast<uint32_t>(c - '0');
        }
        if (value > 255)
            return std::nullopt;
        channels[n] = value;
        inside.remove_prefix(n < 2 ? end + 1 : end);
    }
    return static_cast<int32_t>(channels[0] | channels[1] << 8 | channels[2] << 16);
}

bool StartsWithNoCase(std::string_view text, std::string_view lower)
{
    if (text.size() < lower.size())
        return false;
    for (size_t i = 0; i < lower.size(); ++i)
        if ((text[i] | 0x20) != lower[i])
            return false;
    return true;
}

} // namespace

std::optional<int32_t> ParseColorText(std::string_view text)
{
    text = Trimmed(text, IsBlank);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '#') {
        const std::string_view digits = text.substr(1);
        if (digits.size() == 3) {
            const auto value = HexValue(digits, 3);
            if (!value)
                return std::nullopt;
            const uint32_t r = *value >> 8, g = *value >> 4 & 0xF, b = *value & 0xF;
            return FromRRGGBB(r * 0x110000 | g * 0x1100 | b * 0x11);
        }
        return SixDigits(digits);
    }
    if (text.front() == '$') {
        const auto value = HexValue(text.substr(1), 6);
        return value ? std::optional(static_cast<int32_t>(*value)) : std::nullopt;
    }
    if (text.size() == 8 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return SixDigits(text.substr(2));
    if (StartsWithNoCase(text, "rgb(") && text.back() == ')')
        return Functional(text.substr(4, text.size() - 5));
    return SixDigits(text);
}

} // namespace vorn
