// ParseColorText against a reference of its rules written as regular expressions, and its answer written
// back as #RRGGBB and read again.

#include "fuzz/FuzzInput.h"
#include <vorn/picker/ColorText.h>
#include <vorn/toolkit/graphics/Color.h>

#include <cstdint>
#include <optional>
#include <regex>
#include <string>

using namespace vorn;

namespace {

// The patterns in Reference let through only one to six hex digits, so std::stoul neither throws
// nor exceeds 24 bits.
uint32_t Hex(const std::string& digits)
{
    return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}

// Exchanges the first and third bytes, since a TColor keeps red lowest: 0x112233 becomes 0x332211.
int32_t Swapped(uint32_t rrggbb)
{
    return static_cast<int32_t>((rrggbb >> 16) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16);
}

std::optional<int32_t> Reference(const std::string& text)
{
    // The lazy group leaves trailing blanks to the last class, and [^] also matches line breaks.
    // Text of blanks alone gives an empty core, which every form below refuses.
    static const std::regex blank("^[ \t\r\n]*([^]*?)[ \t\r\n]*$");
    static const std::regex hash3("#([0-9a-fA-F])([0-9a-fA-F])([0-9a-fA-F])");
    static const std::regex six("(?:#|0[xX])?([0-9a-fA-F]{6})");
    static const std::regex dollar("\\$([0-9a-fA-F]{1,6})");
    static const std::regex functional(
        "[rR][gG][bB]\\(((?:[ \t]*[0-9]{1,3}[ \t]*,){2}[ \t]*[0-9]{1,3}[ \t]*)\\)");
    std::smatch m;
    if (!std::regex_match(text, m, blank))
        return std::nullopt;
    const std::string core = m[1];
    std::smatch f;
    // Each digit is doubled, so #1a3 reads as 11aa33.
    if (std::regex_match(core, f, hash3))
        return Swapped(Hex(
            std::string(2, f[1].str()[0]) + std::string(2, f[2].str()[0]) + std::string(2, f[3].str()[0])));
    if (std::regex_match(core, f, six))
        return Swapped(Hex(f[1]));
    // The number after $ is already in TColor order and is not swapped: $FF is 0x0000FF, red,
    // while #0000FF gives 0xFF0000, blue.
    if (std::regex_match(core, f, dollar))
        return static_cast<int32_t>(Hex(f[1]));
    if (std::regex_match(core, f, functional)) {
        const std::string inside = f[1];
        static const std::regex number("[0-9]+");
        int32_t color = 0;
        int shift = 0;
        // The pattern guarantees exactly three numbers, so shift takes 0, 8 and 16: rgb(1,2,3)
        // gives 0x030201. At most three digits each keeps std::stoi in range, but 256 to 999 must
        // still be refused.
        for (auto it = std::sregex_iterator(inside.begin(), inside.end(), number);
             it != std::sregex_iterator(); ++it, shift += 8) {
            const int value = std::stoi(it->str());
            if (value > 255)
                return std::nullopt;
            color |= value << shift;
        }
        return color;
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64)
        return 0; // longer texts add nothing but time in the regular expressions
    // Built with its size, so zero bytes in the input stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> got = ParseColorText(text);
    const std::optional<int32_t> expected = Reference(text);
    // Two refusals compare equal, so accepting and refusing are checked as well as the value.
    FUZZ_REQUIRE(got == expected,
        "ParseColorText('" + text + "') is " + (got ? std::to_string(*got) : "refused") + ", not "
            + (expected ? std::to_string(*expected) : "refused"));
    if (got) {
        FUZZ_REQUIRE((*got & ~0xFFFFFF) == 0, "a colour above 24 bits");
        FUZZ_REQUIRE(ParseColorText(ColorToHex(*got)) == got, "its #RRGGBB reads back otherwise");
    }
    return 0;
}
