// The colour forms a paste accepts, and the near misses it refuses.
#include <vorn/picker/ColorText.h>

#include <gtest/gtest.h>

#include <optional>

using namespace vorn;

namespace {

struct TParseCase {
    const char* Text;
    std::optional<int32_t> Color; // 0x00BBGGRR
};

const TParseCase kParseCases[] = {
    { "#FF8000", 0x0080FF }, // red comes first in the text, last in a TColor
    { "#ff8000", 0x0080FF },
    { "#F80", 0x0088FF }, // each digit doubled
    { "#abc", 0xCCBBAA },
    { "12345a", 0x5A3412 }, // bare, exactly six digits
    { "0x12345A", 0x5A3412 },
    { "0X12345a", 0x5A3412 },
    { "$0000FF", 0x0000FF }, // the demo's form: blue first, so this is red
    { "$ff", 0x0000FF }, // as the demo's fields read it
    { "$ffffff", 0xFFFFFF },
    { "rgb(255, 128, 0)", 0x0080FF },
    { "RGB(1,2,3)", 0x030201 },
    { "rgb( 0 ,\t0 , 255 )", 0xFF0000 },
    { "rgb(007, 0, 0)", 0x000007 },
    { "  #00FF00\n", 0x00FF00 }, // a copied line with its end
    { "\t$1\r\n", 0x000001 },

    { "", std::nullopt },
    { " \n", std::nullopt },
    { "#", std::nullopt },
    { "#FF80", std::nullopt }, // #RGBA and other counts
    { "#FF8000AA", std::nullopt },
    { "#FF800", std::nullopt },
    { "#GG8000", std::nullopt },
    { "# FF8000", std::nullopt }, // no space inside a form
    { "#FF 8000", std::nullopt },
    { "FFF", std::nullopt }, // bare needs all six
    { "FF80001", std::nullopt },
    { "0x", std::nullopt },
    { "0xFFF", std::nullopt },
    { "0x1234567", std::nullopt },
    { "x123456", std::nullopt },
    { "$", std::nullopt },
    { "$1234567", std::nullopt }, // above 24 bits: a system colour is no colour
    { "$-1", std::nullopt },
    { "rgb(256, 0, 0)", std::nullopt },
    { "rgb(1000, 0, 0)", std::nullopt },
    { "rgb(-1, 0, 0)", std::nullopt },
    { "rgb(+1, 0, 0)", std::nullopt },
    { "rgb(1, 2)", std::nullopt },
    { "rgb(1, 2, 3, 4)", std::nullopt },
    { "rgb(1, , 3)", std::nullopt },
    { "rgb(50%, 0, 0)", std::nullopt },
    { "rgb(1 2, 3, 4)", std::nullopt },
    { "rgb (1, 2, 3)", std::nullopt },
    { "rgb(1, 2, 3", std::nullopt },
    { "rgb(1, 2, 3) x", std::nullopt },
    { "rgba(1, 2, 3, 4)", std::nullopt },
    { "red", std::nullopt },
    { "rgb\b1, 2, 3)", std::nullopt }, // only letters fold: '\b' | 0x20 is '('
    { "\x12GB(1, 2, 3)", std::nullopt },
};

TEST(ParseColorText, AcceptsTheCommonFormsAndRefusesNearMisses)
{
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseColorText(c.Text), c.Color);
    }
}

TEST(ParseColorText, AnEmbeddedNulIsNotAnEnd)
{
    using namespace std::string_view_literals;
    EXPECT_EQ(ParseColorText("#FF0000\0"sv), std::nullopt);
    EXPECT_EQ(ParseColorText("#F\0F"sv), std::nullopt);
}

} // namespace
