#include <vorn/toolkit/text/GlyphSource.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace vorn;

namespace {

using TDrawn = std::tuple<int, int, int, int, int, std::vector<uint8_t>>;

std::vector<TDrawn> Drawn(TGlyphSource& source, std::u32string_view text)
{
    std::vector<TDrawn> out;
    for (const char32_t ch : text) {
        TGlyph g = source.Render(ch);
        out.emplace_back(g.Left, g.Top, g.Width, g.Height, g.Advance, std::move(g.Coverage));
    }
    return out;
}

} // namespace

// Sizes and styles from one font file share its face: each must still draw at its own size, in
// any order of use and whichever of them goes first, exactly as it does with the face its own.
TEST(GlyphSource, SizesOfOneFileDrawAsIfEachHadItsFace)
{
    const TSizeRequest sizes[] = { { 11, false }, { 13, false }, { 13, true }, { 40, false } };
    const std::u32string_view text = U"Ag0Wy\u00E9\u20AC";
    struct TAlone {
        int Ascent, Descent;
        std::string Name;
        std::vector<TDrawn> Glyphs;
    };
    std::vector<TAlone> alone;
    for (const TSizeRequest size : sizes) {
        const std::unique_ptr<TGlyphSource> source = OpenGlyphSource("MS Sans Serif", size, false);
        ASSERT_TRUE(source);
        alone.push_back({ source->Ascent(), source->Descent(), source->Name(), Drawn(*source, text) });
    }
    ASSERT_EQ(alone[0].Name, alone[3].Name) << "the sizes are expected to come from one file";

    std::vector<std::unique_ptr<TGlyphSource>> together;
    for (const TSizeRequest size : sizes)
        together.push_back(OpenGlyphSource("MS Sans Serif", size, false));
    for (int round = 0; round < 2; ++round) {
        // Backwards, then forwards after the first has gone: each draws after another size did.
        for (size_t k = 0; k < together.size(); ++k) {
            const size_t i = round == 0 ? together.size() - 1 - k : k;
            if (!together[i])
                continue;
            SCOPED_TRACE("size " + std::to_string(i) + ", round " + std::to_string(round));
            EXPECT_EQ(together[i]->Ascent(), alone[i].Ascent);
            EXPECT_EQ(together[i]->Descent(), alone[i].Descent);
            for (const char32_t ch : text) {
                const size_t at = text.find(ch);
                EXPECT_EQ(Drawn(*together[i], text.substr(at, 1)).front(), alone[i].Glyphs[at]);
            }
        }
        together.front().reset();
    }
}
