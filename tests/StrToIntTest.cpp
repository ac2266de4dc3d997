/*
 * Pins down which texts StrToInt turns into a 32-bit integer, which ones it refuses by throwing
 * EConvertError, and how that error is worded. The tests walk tables of texts and share no state,
 * so they can run in any order. SCOPED_TRACE puts the text in hand into each failure message,
 * since the line number alone would not tell the rows apart.
 */
#include <vorn/toolkit/SysUtils.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

using namespace vorn;

namespace {

TEST(StrToInt, AcceptedForms)
{
    struct Case {
        std::string_view text;
        int32_t value;
    };
    // Decimal values are held to the signed range, while hexadecimal ones may fill all 32 bits:
    // 2147483648 is refused below, yet $80000000 is INT32_MIN. Negating that pattern modulo 2^32
    // gives 0x80000000 again, so "-$80000000" is INT32_MIN too, and "-$FFFFFFFF" is 2^32 -
    // 0xFFFFFFFF = 1.
    const Case cases[] = {
        { "0", 0 },
        { "00", 0 },
        { "-0", 0 },
        { "123", 123 },
        { "+123", 123 },
        { "-123", -123 },
        { "   42", 42 },
        { " -42", -42 },
        { "007", 7 },
        { "2147483647", INT32_MAX },
        { "+2147483647", INT32_MAX },
        { "-2147483648", INT32_MIN },
        { "-0002147483648", INT32_MIN },
        { "00000000000000000000012", 12 },
        // Hexadecimal: every prefix, either case of digits.
        { "$ff", 255 },
        { "$FF", 255 },
        { "x1F", 31 },
        { "X1f", 31 },
        { "0x1F", 31 },
        { "0X1f", 31 },
        { "$0", 0 },
        { "0x00000000", 0 },
        { "$aBcDeF", 0xABCDEF },
        { "$7FFFFFFF", INT32_MAX },
        // A 32-bit pattern read as two's complement, and "-" negates it modulo 2^32.
        { "$FFFFFFFF", -1 },
        { "$80000000", INT32_MIN },
        { "-$80000000", INT32_MIN },
        { "-$FFFFFFFF", 1 },
        { "-$10", -16 },
        { "+$10", 16 },
        { "-x1", -1 },
        { "  -0x7fffffff", -INT32_MAX },
        // Leading zeros are not significant digits.
        { "$000000001", 1 },
        { "$00000000FFFFFFFF", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + std::string(c.text) + "\"");
        // An unexpected refusal is recorded here as a failure of this row. Uncaught, it would
        // leave the test body and the rows after it would go unchecked.
        try {
            EXPECT_EQ(StrToInt(c.text), c.value);
        } catch (const EConvertError& e) {
            ADD_FAILURE() << e.Message();
        }
    }
}

TEST(StrToInt, RejectedForms)
{
    using namespace std::string_view_literals;
    // Views with the sv suffix keep a NUL inside the text: "1\0"sv is two characters long, where a
    // plain literal would end at the NUL and read as a valid "1". The literal before "2" is split
    // because "\02" would be a single octal escape.
    const std::string_view cases[] = {
        // Nothing to read.
        "",
        " ",
        "   ",
        "+",
        "-",
        "$",
        "x",
        "X",
        "0x",
        "0X",
        "-$",
        "+0x",
        " -",
        // Blanks other than leading spaces.
        "\t12",
        "12 ",
        " 12 ",
        "1\t",
        "- 5",
        "+ 5",
        "$ 1",
        "0x 1",
        "0 x1",
        "1 2",
        // Signs.
        "+-5",
        "--5",
        "++5",
        "5-",
        "$-1",
        "0x-1",
        "x+1",
        // Not digits of the base.
        "12a",
        "abc",
        "1.5",
        "1e3",
        "1,000",
        "0x1G",
        "$g",
        "0b101",
        "10h",
        "$$1",
        "0x0x1",
        "\xff",
        "\xef\xbc\x91",
        "1\0"sv,
        "1\0"
        "2"sv,
        // Out of range.
        "2147483648",
        "+2147483648",
        "-2147483649",
        "4294967296",
        "99999999999999999999",
        "-99999999999999999999999999999999999999",
        "$100000000",
        "$FFFFFFFFF",
        "-$100000000",
        "0x123456789",
    };
    for (const std::string_view text : cases) {
        SCOPED_TRACE(std::string("text \"") + std::string(text) + "\"");
        EXPECT_THROW(StrToInt(text), EConvertError);
    }
}

TEST(StrToInt, ErrorQuotesTheWholeText)
{
    for (const std::string_view text : { "abc", "", "12 ", " $", "2147483648" }) {
        // Appended, not "'" + std::string(text): GCC 12 sees a false overlap there in Release (-Wrestrict).
        std::string expected = "'";
        expected.append(text).append("' is not a valid integer value");
        try {
            StrToInt(text);
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const Exception& e) { // callers may catch the base
            // The pointer form of dynamic_cast gives null on a mismatch, so a wrong exception type
            // shows up as a failed expectation and the message is still compared.
            EXPECT_NE(dynamic_cast<const EConvertError*>(&e), nullptr);
            EXPECT_EQ(e.Message(), expected);
            EXPECT_STREQ(e.what(), expected.c_str());
        }
    }
}

}
