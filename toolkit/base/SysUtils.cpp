#include <vorn/toolkit/base/SysUtils.h>

#include <optional>

namespace vorn {

namespace {

// Locale-free on purpose: only ASCII digits count, whatever the platform's character classes say.
constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 32-bit pattern of the digits after a hexadecimal prefix, or nothing. Leading zeros are free, so
// "$000000001" is 1, but a ninth significant digit does not fit.
constexpr std::optional<uint32_t> ParseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    uint32_t value = 0;
    int significant = 0;
    for (const char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        if (value != 0 || d != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    return value;
}

// The magnitude of a decimal number, or nothing once it passes limit.
constexpr std::optional<uint32_t> ParseDecimal(std::string_view digits, uint32_t limit)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

constexpr std::optional<int32_t> Parse(std::string_view text)
{
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+'))
        rest.remove_prefix(1);

    std::optional<uint32_t> magnitude;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X'))
        magnitude = ParseHex(rest.substr(1));
    else if (rest.starts_with("0x") || rest.starts_with("0X"))
        magnitude = ParseHex(rest.substr(2));
    else
        magnitude = ParseDecimal(rest, negative ? 2147483648u : 2147483647u);
    if (!magnitude)
        return std::nullopt;
    // Hexadecimal is a bit pattern, and "-" negates it modulo 2^32; the decimal limit already keeps this
    // in range. Unsigned to signed is a modular conversion, so -$80000000 stays -2147483648.
    return static_cast<int32_t>(negative ? 0u - *magnitude : *magnitude);
}

static_assert(Parse("  -$10") == -16 && Parse("$FFFFFFFF") == -1 && Parse("-$FFFFFFFF") == 1);
static_assert(Parse("-2147483648") == INT32_MIN && !Parse("2147483648") && !Parse("0x") && Parse("0") == 0);

}

int32_t StrToInt(std::string_view text)
{
    if (const auto value = Parse(text))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace vorn
