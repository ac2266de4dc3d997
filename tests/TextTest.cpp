/*
 * Follows text from UTF-8 bytes to code points, then to measured widths, caret positions and
 * blended pixels. The drawing tests send glyph masks through DrawText onto a TFilledSurface and
 * then look at which pixels changed. Font expectations are mostly relations between measured
 * values rather than fixed pixel counts, so they don't depend on the exact metrics of the font
 * file that gets loaded.
 */
#include <vorn/toolkit/graphics/Canvas.h>
#include <vorn/toolkit/text/FontFace.h>
#include <vorn/toolkit/text/Utf8.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// The replacement character, expected wherever the decoder meets a malformed part.
constexpr char32_t kBad = U'\uFFFD';

// The three arguments of TFontFace::Get. A negative Height asks for a character height, a positive
// one for the height of the whole line cell.
struct TWindowFont {
    const char* Family;
    int Height;
    bool Bold;
};

// Every font the colour picker window uses.
const TWindowFont kWindowFonts[] = {
    { "MS Sans Serif", -11, false },
    { "MS Sans Serif", -13, false },
    { "MS Sans Serif", -13, true },
    { "Courier New", -13, true },
};

const TFontFace& Sans13()
{
    return TFontFace::Get("MS Sans Serif", -13, false);
}

// A framebuffer filled with one colour, to see what drawing changed.
struct TFilledSurface {
    TFilledSurface(int width, int height, uint32_t fill)
        : Pixels(static_cast<size_t>(width * height), fill)
    {
        // Surface draws into the buffer of Pixels, so tests can read the result from either.
        // Resizing Pixels or copying this struct would leave Surface pointing at the wrong buffer.
        Surface = { width, height, width, Pixels.data() };
    }
    TRect Bounds() const { return { 0, 0, Surface.Width, Surface.Height }; }
    // The smallest rectangle around the pixels that are no longer `fill`.
    TRect Ink(uint32_t fill) const
    {
        // Starts empty and stays so if nothing changed, which the tests read as "no ink". Right
        // and bottom edges are exclusive: changed pixels at (3, 4) and (5, 4) give { 3, 4, 6, 5 }.
        // A pixel drawn in the fill colour itself goes unnoticed.
        TRect ink;
        for (int y = 0; y < Surface.Height; ++y)
            for (int x = 0; x < Surface.Width; ++x)
                if (Surface.At(x, y) != fill)
                    ink = ink.Union({ x, y, x + 1, y + 1 });
        return ink;
    }
    std::vector<uint32_t> Pixels;
    TSurface Surface;
};

} // namespace

// Text drawn the way every control draws it: glyph coverage blended by a canvas bound to the surface.
void DrawText(const TFontFace& face, const TSurface& surface, const TRect& clip, int x, int y,
    std::u32string_view text, uint32_t pixel)
{
    // x is where the pen starts and y is the top of the line, not the baseline, which lies
    // face.Ascent() lower. The clip is handed to the canvas once and holds for every glyph mask
    // blended through it.
    TCanvas canvas;
    canvas.Bind(surface, {}, clip);
    face.ForEachGlyph(text, x, y, [&](const TCoverageMask& mask) { canvas.BlendMask(mask, pixel); });
}

TEST(Utf8, DecodesWellFormedAndReplacesEachMalformedPart)
{
    struct Case {
        std::string bytes;
        std::u32string text;
        const char* what;
    };
    // One replacement stands for the longest run of bytes that could still have begun a valid
    // sequence. E2 82 could have gone on to E2 82 AC, so it gives one. E0 must be followed by A0
    // to BF, so in E0 80 AF no byte can join the one before it and each gives its own.
    const Case cases[] = {
        { "", U"", "empty" },
        { "Az", U"Az", "ASCII" },
        { std::string("a\0b", 3), std::u32string(U"a\0b", 3), "NUL is a character" },
        { "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xA8", U"\u00E9\u20AC\U0001F3A8", "two, three and four bytes" },
        { "\xF4\x8F\xBF\xBF", U"\U0010FFFF", "the last code point" },
        { "\x80", { kBad }, "lone continuation byte" },
        { "\xC0\x80", { kBad, kBad }, "overlong NUL" },
        { "\xE0\x80\xAF", { kBad, kBad, kBad }, "overlong three-byte form" },
        { "\xF0\x80\x80\xAF", { kBad, kBad, kBad, kBad }, "overlong four-byte form" },
        { "\xED\xA0\x80", { kBad, kBad, kBad }, "encoded surrogate" },
        { "\xF4\x90\x80\x80", { kBad, kBad, kBad, kBad }, "past U+10FFFF" },
        { "\xF5\xFF", { kBad, kBad }, "bytes that never occur" },
        { "\xE2\x82", { kBad }, "truncated at the end" },
        { "\xE2\x82"
          "A",
            { kBad, U'A' }, "truncated before ASCII, which survives" },
        { "\xF0\x9F\x8E\xC3\xA9", { kBad, U'\u00E9' }, "truncated before a valid sequence" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromUtf8(c.bytes), c.text);
        // Counted without decoding, also where ASCII around it is taken eight bytes at a time.
        EXPECT_EQ(Utf8Length(c.bytes), c.text.size());
        // 26 is the 10 digits in front plus the 16 characters behind. The ten in front move the
        // sequence to offset 10, away from the start of an eight-byte block, and a truncated
        // sequence is now followed by ASCII that must still be counted.
        EXPECT_EQ(Utf8Length("0123456789" + c.bytes + "0123456789abcdef"), c.text.size() + 26);
    }
}

TEST(Utf8, EncodesScalarValuesAndRoundTrips)
{
    // The values on both sides of each change in encoded length, and on both sides of the
    // surrogate gap from 0xD800 to 0xDFFF. The sizes added up below follow the same order and come
    // to 29 bytes.
    const std::u32string boundaries
        = { 0, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF };
    const std::string utf8 = ToUtf8(boundaries);
    EXPECT_EQ(utf8.size(), 1 + 1 + 2 + 2 + 3 + 3 + 3 + 3 + 3 + 4 + 4u);
    EXPECT_EQ(FromUtf8(utf8), boundaries);
    EXPECT_EQ(ToUtf8(U"\u00E9"), "\xC3\xA9");

    // Surrogates and values past 0x10FFFF have no UTF-8 form. Each is written as EF BF BD, the
    // encoding of U+FFFD, so the output stays well-formed but does not convert back to the input.
    const std::u32string invalid = { 0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF };
    EXPECT_EQ(ToUtf8(invalid), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(FontFace, EveryWindowFontLoads)
{
    for (const TWindowFont& font : kWindowFonts) {
        SCOPED_TRACE(
            std::string(font.Family) + " " + std::to_string(font.Height) + (font.Bold ? " bold" : ""));
        const TFontFace& face = TFontFace::Get(font.Family, font.Height, font.Bold);
        EXPECT_FALSE(face.FileName().empty());
        EXPECT_GT(face.Ascent(), face.Descent());
        EXPECT_GT(face.Descent(), 0);
        // For a height of -13 the line must be between 13 and 26 pixels tall.
        EXPECT_GE(face.LineHeight(), -font.Height);
        EXPECT_LE(face.LineHeight(), -2 * font.Height);
    }
    // "Courier New" must come out monospaced, the sans proportional.
    const TFontFace& mono = TFontFace::Get("Courier New", -13, true);
    EXPECT_EQ(mono.Advance(U'i'), mono.Advance(U'W'));
    EXPECT_LT(Sans13().Advance(U'i'), Sans13().Advance(U'W'));
}

TEST(FontFace, PrepareIsHarmlessBeforeAndAfterGet)
{
    TFontFace::Prepare();
    EXPECT_FALSE(TFontFace::Get("MS Sans Serif", -11, false).FileName().empty());
    TFontFace::Prepare();
}

TEST(FontFace, GetCachesByFamilyHeightAndWeight)
{
    const TFontFace& face = TFontFace::Get("MS Sans Serif", -13, true);
    // The family is passed as a temporary string, so the cache has to compare the name's
    // characters and not its address. The sign of the height belongs to the key as well: -13 and
    // 13 are different faces.
    EXPECT_EQ(&face, &TFontFace::Get(std::string("MS Sans Serif"), -13, true));
    EXPECT_NE(&face, &TFontFace::Get("MS Sans Serif", -13, false));
    EXPECT_NE(&face, &TFontFace::Get("MS Sans Serif", 13, true));
}

TEST(FontFace, PositiveHeightIsTheCellHeight)
{
    for (int height : { 13, 16, 20 }) {
        const TFontFace& face = TFontFace::Get("MS Sans Serif", height, false);
        EXPECT_EQ(face.LineHeight(), height);
        // A cell of 16 holds a smaller em than a character height of 16.
        EXPECT_LE(
            face.TextWidth(U"WWWW"), TFontFace::Get("MS Sans Serif", -height, false).TextWidth(U"WWWW"));
    }
}

TEST(FontFace, TextWidthIsTheSumOfAdvances)
{
    const TFontFace& face = Sans13();
    const std::u32string text = U"Colour 255";
    int sum = 0;
    for (char32_t ch : text)
        sum += face.Advance(ch);
    // No kerning is applied between neighbours, so a position in a line can be worked out by
    // adding up advances.
    EXPECT_EQ(face.TextWidth(text), sum);
    EXPECT_EQ(face.TextWidth(U""), 0);
    EXPECT_GT(face.TextWidth(text + U"x"), face.TextWidth(text));
    EXPECT_GE(TFontFace::Get("MS Sans Serif", -13, true).TextWidth(text), face.TextWidth(text));
}

TEST(FontFace, OddCodePointsMeasureAndDrawWithoutHarm)
{
    const TFontFace& face = Sans13();
    // NUL, a control character, both ends of the surrogate range, the last code point, two values
    // past it and a private use character. Each must have a positive advance; drawing them only
    // has to return, as no pixel is checked.
    const std::u32string odd = { 0, 0x1F, 0xD800, 0xDFFF, 0x10FFFF, 0x110000, 0xFFFFFFFF, 0xE000 };
    for (char32_t ch : odd)
        EXPECT_GT(face.Advance(ch), 0) << "U+" << std::hex << static_cast<uint32_t>(ch);
    EXPECT_EQ(face.Advance(0xD800), face.Advance(U'\uFFFD')) << "shown as a malformed byte would be";
    TFilledSurface s(200, 20, 0);
    DrawText(face, s.Surface, s.Bounds(), 0, 0, odd, 0xFFFFFF);
}

TEST(FontFace, IndexAtPicksTheNearestCaretPosition)
{
    const TFontFace& face = Sans13();
    const std::u32string text = U"WiW";
    const int w = face.Advance(U'W'), i = face.Advance(U'i');
    struct Case {
        int x, index;
    };
    // Carets stand at 0, w, w + i and 2w + i, and the nearest one wins. With w = 13 the middle of
    // the first W is 6.5, so x = 6 gives 0 and x = 7 gives 1. Places beyond either end give the
    // first or last index, and the extreme ints must not overflow on the way.
    const Case cases[] = {
        { INT_MIN, 0 },
        { 0, 0 },
        { (w - 1) / 2, 0 },
        { (w + 1) / 2, 1 },
        { w + i / 2 + 1, 2 },
        { face.TextWidth(text), 3 },
        { INT_MAX, 3 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(face.IndexAt(text, c.x), c.index) << "x = " << c.x;
    EXPECT_EQ(face.IndexAt(U"", 5), 0);
}

// Drawing 0xFF0040 over 0x0080FF: red rises from 0 by exactly the coverage a, so green and blue
// must be what a blend by a gives.
TEST(FontFace, DrawBlendsInkIntoTheLineBox)
{
    const TFontFace& face = Sans13();
    constexpr uint32_t background = 0x0080FF, ink = 0xFF0040;
    TFilledSurface s(40, 30, background);
    DrawText(face, s.Surface, s.Bounds(), 5, 4, U"Ag", ink);

    const TRect box = s.Ink(background);
    ASSERT_FALSE(box.IsEmpty());
    // Ink may stick out by one pixel to the left and right of the measured width, but not above or
    // below the line.
    EXPECT_TRUE(TRect::FromSize(4, 4, face.TextWidth(U"Ag") + 2, face.LineHeight()).Contains(box));
    EXPECT_LT(box.Top, 4 + face.Ascent() - 5) << "the A rises well above the baseline";
    EXPECT_GT(box.Bottom, 4 + face.Ascent() + 1) << "the g descends below it";

    bool solid = false, partial = false;
    for (uint32_t p : s.Pixels) {
        const int a = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF),
                  b = static_cast<int>(p & 0xFF);
        // The division truncates towards zero, and the canvas has to round the same way. For a =
        // 128, green is 128 - 64 = 64 and blue is 255 - 95 = 160.
        ASSERT_EQ(g, 0x80 + (0x00 - 0x80) * a / 255) << std::hex << p;
        ASSERT_EQ(b, 0xFF + (0x40 - 0xFF) * a / 255) << std::hex << p;
        solid = solid || p == ink;
        partial = partial || (a > 0 && a < 255);
    }
    EXPECT_TRUE(solid) << "fully covered pixels take the colour exactly";
    EXPECT_TRUE(partial) << "edges are anti-aliased";
}

TEST(FontFace, DrawWritesNothingOutsideTheClip)
{
    const TFontFace& face = TFontFace::Get("Courier New", -13, true);
    constexpr uint32_t sentinel = 0xA5A5A5;
    struct Case {
        int x, y;
        TRect clip;
        bool inks;
        const char* what;
    };
    // The pens near INT_MIN and INT_MAX check the arithmetic: adding the text's width to INT_MAX -
    // 5 leaves the range of int, and a wrapped position could put glyphs back on the surface.
    const Case cases[] = {
        { 2, 2, { 6, 5, 20, 9 }, true, "clip cuts through the text" },
        { -7, -6, { 0, 0, 30, 20 }, true, "text starts off the surface" },
        { 25, 10, { 0, 0, 30, 20 }, true, "text runs off the surface" },
        { INT_MIN, INT_MIN, { 0, 0, 30, 20 }, false, "pen at the far corner" },
        { INT_MAX - 5, INT_MAX - 5, { 0, 0, 30, 20 }, false, "pen past the far end" },
        { 2, 2, { 10, 10, 10, 20 }, false, "empty clip" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFilledSurface s(30, 20, sentinel);
        DrawText(face, s.Surface, c.clip, c.x, c.y, U"Agj#W", 0x000000);
        const TRect ink = s.Ink(sentinel);
        // Compared both ways, so a clip that suppresses visible text fails just as stray ink does.
        EXPECT_EQ(!ink.IsEmpty(), c.inks);
        EXPECT_TRUE(ink.IsEmpty() || c.clip.Contains(ink));
    }
}
