/*
 * Trims the pasted text, then lets its first characters pick one form: '#', '$', an
 * eight-character 0x text, "rgb(" or bare digits. The chosen form has the last word; a text that
 * fails there is not tried as another. Digits go through Number, which accepts a text whole or not
 * at all, and red-first hex values are turned blue-first by FromRRGGBB before they leave.
 */
#include <vorn/picker/ColorText.h>

#include <charconv>
#include <system_error>

namespace vorn {

namespace {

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

/// The value of the whole of `digits`, 1 to `longest` of them in base 16 or 10 (no sign, no prefix).
std::optional<uint32_t> Number(std::string_view digits, size_t longest, int base = 16)
{
    uint32_t value = 0;
    if (digits.empty() || digits.size() > longest)
        return std::nullopt;
    // from_chars into an unsigned value takes no sign, blank or 0x prefix, and it stops without an
    // error at the first foreign character after a digit; comparing `end` is what refuses "12 3"
    // or "0x1F".
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc {} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

int32_t FromRRGGBB(uint32_t rrggbb)
{
    // Swaps the outer bytes: 0xFF8800 gives 0xFF | 0x8800 | 0, which is 0x0088FF.
    return static_cast<int32_t>((rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16);
}

std::optional<int32_t> SixDigits(std::string_view digits)
{
    if (digits.size() != 6)
        return std::nullopt;
    const auto value = Number(digits, 6);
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
        // The last number takes all that is left, so a fourth value or a trailing comma fails in
        // Number.
        const size_t end = n < 2 ? inside.find(',') : inside.size();
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view number = Trimmed(inside.substr(0, end), IsSpaceOrTab);
        const auto value = Number(number, 3, 10);
        if (!value || *value > 255)
            return std::nullopt;
        channels[n] = *value;
        inside.remove_prefix(n < 2 ? end + 1 : end);
    }
    return static_cast<int32_t>(channels[0] | channels[1] << 8 | channels[2] << 16);
}

bool StartsWithNoCase(std::string_view text, std::string_view lower)
{
    if (text.size() < lower.size())
        return false;
    // The case shift applies to letters alone; on '(' it would also accept the character 0x08.
    for (size_t i = 0; i < lower.size(); ++i)
        if (text[i] != lower[i] && !(lower[i] >= 'a' && lower[i] <= 'z' && text[i] == lower[i] - 0x20))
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
            const auto value = Number(digits, 3);
            if (!value)
                return std::nullopt;
            const uint32_t r = *value >> 8, g = *value >> 4 & 0xF, b = *value & 0xF;
            return FromRRGGBB(r * 0x110000 | g * 0x1100 | b * 0x11);
        }
        return SixDigits(digits);
    }
    if (text.front() == '$') {
        const auto value = Number(text.substr(1), 6);
        return value ? std::optional(static_cast<int32_t>(*value)) : std::nullopt;
    }
    if (text.size() == 8 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return SixDigits(text.substr(2));
    // Since '(' is not ')', a text passing both tests has at least 5 characters and size() - 5
    // cannot wrap; "rgb()" hands on an empty view, which Functional refuses.
    if (StartsWithNoCase(text, "rgb(") && text.back() == ')')
        return Functional(text.substr(4, text.size() - 5));
    return SixDigits(text);
}

} // namespace vorn
