// Text to and from Windows' UTF-16: pairs for the astral planes, U+FFFD for what is broken.
#include <vorn/toolkit/text/Utf16.h>

#include <gtest/gtest.h>

using namespace vorn;

TEST(Utf16, WellFormedTextRoundTrips)
{
    const struct {
        std::string Utf8;
        std::u16string Utf16;
    } cases[] = {
        { "", u"" },
        { "$00FF00", u"$00FF00" },
        { "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC" }, // two and three bytes
        { "a\xF0\x9F\x98\x80z", { u'a', 0xD83D, 0xDE00, u'z' } }, // U+1F600 as a pair
        { "\xF4\x8F\xBF\xBF", { 0xDBFF, 0xDFFF } }, // the last code point
        { std::string("a\0b", 3), std::u16string(u"a\0b", 3) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf16(c.Utf8), c.Utf16) << c.Utf8;
        EXPECT_EQ(FromUtf16(c.Utf16), c.Utf8) << c.Utf8;
    }
}

TEST(Utf16, BrokenUnitsBecomeReplacementCharacters)
{
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(FromUtf16(std::u16string { 0xD83D }), replacement) << "a high half at the end";
    EXPECT_EQ(FromUtf16(std::u16string { 0xDE00, u'x' }), replacement + "x") << "a low half alone";
    EXPECT_EQ(FromUtf16(std::u16string { 0xD83D, u'x', 0xD83D, 0xD83D, 0xDE00 }),
        replacement + "x" + replacement + "\xF0\x9F\x98\x80")
        << "a high half before anything but a low one";
    EXPECT_EQ(ToUtf16("a\xFF\xED\xA0\x80"), (std::u16string { u'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD }))
        << "ill-formed UTF-8, an encoded surrogate included, never makes a lone half";
}
