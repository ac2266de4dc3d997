/*
 * Checks that a font face read piece by piece through a stream behaves like one FreeType opens
 * from the file itself. The first test opens the same font both ways and compares the rendered
 * glyphs number by number. The second gives the stream paths it must refuse, then shortens a font
 * file under an open face and expects plain load errors. In both, a face must be done before its
 * stream and library go, as it still uses them.
 */
#include <vorn/toolkit/text/FontFace.h>
#include <vorn/toolkit/text/FontStream.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace vorn;

namespace fs = std::filesystem;

namespace {

// A FreeType library of the test's own, done at the end.
struct TLibrary {
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    TLibrary() { EXPECT_EQ(FT_Init_FreeType(&Handle), 0); }
    ~TLibrary() { FT_Done_FreeType(Handle); }
    // A copy would release the same library twice.
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;
    FT_Library Handle = nullptr;
};

// The hinted, anti-aliased coverage of one glyph as the toolkit renders it, with its placement.
std::vector<int> Rendered(FT_Face face, char32_t ch)
{
    // A failure gives a single -1, which can never equal a rendered glyph with its five leading
    // numbers. Bitmaps embedded in the font are skipped, so it is the outline that gets compared.
    if (FT_Load_Char(face, ch, FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP) != 0
        || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return { -1 };
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    std::vector<int> out { slot->bitmap_left, slot->bitmap_top, static_cast<int>(slot->advance.x),
        static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows) };
    // Rows lie pitch bytes apart, which may be more than the width, so padding is left out: with a
    // pitch of 16, column 3 of row 2 is byte 35. The cast keeps the product signed, since FreeType
    // allows a negative pitch.
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x)
            out.push_back(bitmap.buffer[static_cast<long>(y) * bitmap.pitch + x]);
    return out;
}

const std::string& SansFile()
{
    return TFontFace::Get("MS Sans Serif", -13, false).FileName();
}

} // namespace

TEST(FontStream, AFaceReadOnDemandDrawsExactlyAsTheMappedFile)
{
    ASSERT_FALSE(SansFile().empty());
    TLibrary library;
    FT_Face mapped = nullptr;
    ASSERT_EQ(FT_New_Face(library.Handle, SansFile().c_str(), 0, &mapped), 0);
    const std::unique_ptr<TFontStream> stream = TFontStream::Open(SansFile());
    ASSERT_TRUE(stream);
    FT_Face streamed = nullptr;
    ASSERT_EQ(stream->OpenFace(library.Handle, 0, &streamed), 0);
    EXPECT_EQ(streamed->num_glyphs, mapped->num_glyphs);
    for (const FT_UInt pixels : { 11u, 13u, 40u }) {
        ASSERT_EQ(FT_Set_Pixel_Sizes(mapped, 0, pixels), 0);
        ASSERT_EQ(FT_Set_Pixel_Sizes(streamed, 0, pixels), 0);
        // Besides ASCII there are accented and currency characters, and U+10FFFF, which a font is
        // not expected to map; FreeType then loads the missing-glyph shape, and both faces must
        // draw it alike.
        for (const char32_t ch : std::u32string_view(U" !09AMWagjy~\u00E9\u00DF\u20AC\uFFFD\U0010FFFF")) {
            SCOPED_TRACE(std::to_string(pixels) + " px, U+" + std::to_string(static_cast<unsigned>(ch)));
            EXPECT_EQ(Rendered(streamed, ch), Rendered(mapped, ch));
        }
    }
    FT_Done_Face(streamed);
    FT_Done_Face(mapped);
}

TEST(FontStream, MissingOrEmptyFilesAndAFileCutShortFailWithoutHarm)
{
    EXPECT_FALSE(TFontStream::Open("/nonexistent/font.ttf"));
    EXPECT_FALSE(TFontStream::Open("/"));
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("font-stream-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path empty = dir / "empty.ttf", copy = dir / "copy.ttf";
    {
        std::ofstream(empty).flush();
    }
    EXPECT_FALSE(TFontStream::Open(empty.string()));

    // Cut short once the face is open, before any glyph outline: what a mapping would answer
    // with SIGBUS is a failed read, so each glyph load fails and nothing else happens.
    fs::copy_file(SansFile(), copy, fs::copy_options::overwrite_existing);
    TLibrary library;
    const std::unique_ptr<TFontStream> stream = TFontStream::Open(copy.string());
    ASSERT_TRUE(stream);
    FT_Face face = nullptr;
    ASSERT_EQ(stream->OpenFace(library.Handle, 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 13), 0);
    // The face and its size are set up by now, so the header tables have been read, and only the
    // outlines still have to come from the part that is cut away.
    fs::resize_file(copy, 1024);
    for (const char32_t ch : std::u32string_view(U"AMWagjy"))
        EXPECT_NE(FT_Load_Char(face, ch, FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP), 0);
    FT_Done_Face(face);
    fs::remove_all(dir);
}
