// .gpl files: read, written and read back, and refused whole with the line and the reason.
#include <vorn/picker/GimpPalette.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace vorn;

namespace {

// Reading covers CRLF line ends, a skipped comment and blank line, and padded numbers. The exact
// written text is pinned next, and reading that text back must give the same palette, so neither
// side can change its format alone.
TEST(GimpPalette, ReadsTheCommonFormAndRoundTrips)
{
    const TGimpPaletteRead read = ReadGimpPalette("GIMP Palette\r\n"
                                                  "Name: Warm tones\r\n"
                                                  "Columns: 8\r\n"
                                                  "# comment\r\n"
                                                  "\r\n"
                                                  "255 128   0\tOrange peel\r\n"
                                                  "  0   0   0\r\n"
                                                  "12 34 56 # not a comment\r\n");
    ASSERT_TRUE(read.Ok()) << read.Line << ": " << read.Error;
    // Colours hold red in the low byte: 12 34 56 becomes 0x38220C. What follows the third number
    // is the name, even when it starts with #, and a colour without one gets an empty name.
    const TGimpPalette expected { "Warm tones", 8,
        { { 0x0080FF, "Orange peel" }, { 0x000000, "" }, { 0x38220C, "# not a comment" } } };
    EXPECT_EQ(read.Palette, expected);
    const std::string written = WriteGimpPalette(read.Palette);
    // The writer uses bare line feeds, pads each number to three places, puts one # line after the
    // header and leaves out the tab when a colour has no name. The comment that was read is not
    // kept.
    EXPECT_EQ(written,
        "GIMP Palette\nName: Warm tones\nColumns: 8\n#\n255 128   0\tOrange peel\n  0   0   0\n 12  34  "
        "56\t# not a comment\n");
    const TGimpPaletteRead again = ReadGimpPalette(written);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.Palette, expected);
    // The writer leaves nothing the reader would refuse: control characters in names become spaces.
    const TGimpPalette odd { "a\nb", 999, { { 0xFFFFFF, "x\r\0y" } } };
    const TGimpPaletteRead oddBack = ReadGimpPalette(WriteGimpPalette(odd));
    ASSERT_TRUE(oddBack.Ok()) << oddBack.Error;
    EXPECT_EQ(oddBack.Palette.Name, "a b");
    // The reader refuses Columns above 256, so the writer has to lower 999 to 256, and this value
    // does not survive the round trip.
    EXPECT_EQ(oddBack.Palette.Columns, 256);
}

TEST(GimpPalette, RefusesMalformedFilesWholeWithLineAndReason)
{
    // Text is a std::string so that a case can contain a NUL. Line counts from 1; 0 means that the
    // file as a whole was refused.
    struct Case {
        std::string Text;
        int Line;
        const char* Reason;
    };
    const std::string many(4097, 'x');
    std::string tooManyColors = "GIMP Palette\n", tooManyLines = "GIMP Palette\n";
    for (int i = 0; i < 4097; ++i)
        tooManyColors += "1 2 3\n";
    for (int i = 0; i < 20000; ++i)
        tooManyLines += "#\n";
    // The explicit length 25 keeps the text after the NUL, and \x45 spells E because a plain E
    // would be read as part of the \x7F escape. The last case has no valid header either, so its
    // reason shows that size is checked first.
    const Case cases[] = {
        { "", 1, "the file is empty" },
        { "GIMP palette\n1 2 3\n", 1, "the first line is not \"GIMP Palette\"" },
        { "1 2 3\n", 1, "the first line is not \"GIMP Palette\"" },
        { "GIMP Palette\n1 2 3\n4 5\n", 3, "not a colour: three numbers from 0 to 255 expected" },
        { "GIMP Palette\n256 0 0\n", 2, "not a colour: three numbers from 0 to 255 expected" },
        { "GIMP Palette\n-1 0 0\n", 2, "not a colour: three numbers from 0 to 255 expected" },
        { "GIMP Palette\n1 2 3x\n", 2, "not a colour: three numbers from 0 to 255 expected" },
        { "GIMP Palette\n1,2,3\n", 2, "not a colour: three numbers from 0 to 255 expected" },
        { "GIMP Palette\n99999999999 0 0\n", 2, "not a colour: three numbers from 0 to 255 expected" },
        { "GIMP Palette\n1 2 3\nName: late\n", 3, "not a colour: three numbers from 0 to 255 expected" },
        { "GIMP Palette\nColumns: 257\n", 2, "Columns is not a number from 0 to 256" },
        { "GIMP Palette\nColumns: 8 wide\n", 2, "Columns is not a number from 0 to 256" },
        { std::string("GIMP Palette\n1 2 3 na\0me\n", 25), 2, "a control character (not a text file)" },
        { "GIMP Palette\n1 2 3\n\x7F\x45LF\n", 3, "a control character (not a text file)" },
        { tooManyColors, 4098, "more than 4096 colours" },
        { tooManyLines, 20001, "more than 20000 lines" },
        { std::string(kMaxGimpPaletteBytes + 1, '#'), 0, "the file is larger than 1 MiB" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 40));
        const TGimpPaletteRead read = ReadGimpPalette(c.Text);
        EXPECT_FALSE(read.Ok());
        EXPECT_EQ(read.Line, c.Line);
        EXPECT_EQ(read.Error, c.Reason);
        EXPECT_TRUE(read.Palette.Colors.empty()); // never half loaded
        EXPECT_EQ(read.Palette.Name, "");
    }
}

TEST(GimpPalette, AFileIsReadUpToItsBoundOnly)
{
    const std::string path = ::testing::TempDir() + "gimp_palette_test.gpl";
    {
        // The inner block closes the stream, which flushes the text to disk before it is read.
        std::ofstream file(path, std::ios::binary);
        file << "GIMP Palette\n1 2 3\tone\n";
    }
    const TGimpPaletteRead read = ReadGimpPaletteFile(path);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.Palette.Colors, (std::vector<TPaletteColor> { { 0x030201, "one" } }));
    {
        std::ofstream file(path, std::ios::binary);
        file << std::string(3 * kMaxGimpPaletteBytes, '#');
    }
    EXPECT_EQ(ReadGimpPaletteFile(path).Error, "the file is larger than 1 MiB");
    std::remove(path.c_str());
    EXPECT_EQ(ReadGimpPaletteFile(path).Line, 0);
    EXPECT_FALSE(ReadGimpPaletteFile(path).Ok());
}

} // namespace
