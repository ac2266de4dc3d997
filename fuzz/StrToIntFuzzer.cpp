// StrToInt against a reference of the rules written here from scratch, in another shape: the text is cut
// into its parts first (spaces, sign, prefix, digits), and numbers are compared as digit strings, not
// accumulated, so a shared mistake in overflow handling cannot hide.

#include "fuzz/FuzzInput.h"
#include <vorn/toolkit/SysUtils.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace vorn;

namespace {

bool IsDecimal(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHex(char c)
{
    return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uint32_t HexValue(char c)
{
    return static_cast<uint32_t>(IsDecimal(c) ? c - '0' : (c | 0x20) - 'a' + 10);
}

std::optional<int32_t> Reference(std::string_view text)
{
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos)
        return std::nullopt; // empty, or spaces only
    bool negative = false;
    if (text[at] == '+' || text[at] == '-')
        negative = text[at++] == '-';
    std::string_view rest = text.substr(at);

    size_t prefix = 0;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        prefix = 1;
    else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        prefix = 2;
    const std::string_view digits = rest.substr(prefix);
    if (digits.empty())
        return std::nullopt;
    for (const char c : digits)
        if (prefix ? !IsHex(c) : !IsDecimal(c))
            return std::nullopt; // also anything after the last digit, spaces included

    std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    if (prefix) {
        if (significant.size() > 8)
            return std::nullopt;
        uint32_t pattern = 0;
        for (const char c : significant)
            pattern = pattern * 16 + HexValue(c);
        return static_cast<int32_t>(negative ? ~pattern + 1 : pattern);
    }
    // Decimal: compare with the limit as text, equal lengths compare like numbers.
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    if (significant.size() > limit.size() || (significant.size() == limit.size() && significant > limit))
        return std::nullopt;
    int64_t value = 0;
    for (const char c : significant)
        value = value * 10 + (c - '0');
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> expected = Reference(text);
    try {
        const int32_t got = StrToInt(text);
        FUZZ_REQUIRE(expected, "StrToInt accepted '" + std::string(text) + "' as " + std::to_string(got));
        FUZZ_REQUIRE(got == *expected,
            "StrToInt('" + std::string(text) + "') is " + std::to_string(got) + ", not "
                + std::to_string(*expected));
    } catch (const EConvertError& e) {
        FUZZ_REQUIRE(!expected, "StrToInt rejected '" + std::string(text) + "'");
        FUZZ_REQUIRE(e.Message() == "'" + std::string(text) + "' is not a valid integer value",
            "the message is \"" + e.Message() + "\"");
    }
    return 0;
}
