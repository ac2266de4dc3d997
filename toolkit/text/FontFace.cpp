#include <vorn/toolkit/text/FontFace.h>

#include <vorn/toolkit/base/AppName.h>
#include <vorn/toolkit/text/GlyphSource.h>
#include <vorn/toolkit/text/Utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace vorn {

namespace {

// Height 0 asks for the default size, as on the classic desktop; sizes are bounded so that
// neither -INT_MIN nor a glyph bitmap of gigabytes can happen.
constexpr int kDefaultEm = 13;
constexpr int kMaxPixels = 512;

// Code points no font can map stand for text that was damaged on the way in.
char32_t Sanitised(char32_t ch)
{
    return IsScalarValue(ch) ? ch : U'\uFFFD';
}

TSizeRequest SizeOf(int height)
{
    if (height == 0)
        return { kDefaultEm, false };
    if (height < 0)
        return { height < -kMaxPixels ? kMaxPixels : -height, false };
    return { std::min(height, kMaxPixels), true };
}

} // namespace

// The platform's source, or none: a stand-in that draws nothing but still measures, so that text
// layout works without fonts.
struct TFontFace::Impl {
    std::unique_ptr<TGlyphSource> Source;
    int AscentPx = 0, DescentPx = 0;
    int StandInAdvance = 1;
    std::string Name;
    std::unordered_map<char32_t, TGlyph> Glyphs;

    Impl(std::unique_ptr<TGlyphSource> source, TSizeRequest size)
        : Source(std::move(source))
    {
        if (Source) {
            AscentPx = Source->Ascent();
            DescentPx = Source->Descent();
            Name = Source->Name();
            return;
        }
        const int em = size.Pixels;
        AscentPx = size.Cell ? size.Pixels * 4 / 5 : em - em / 5;
        DescentPx = size.Cell ? size.Pixels - AscentPx : em / 4;
        StandInAdvance = FallbackAdvance(em);
    }

    // Rendered once per code point.
    const TGlyph& Glyph(char32_t ch)
    {
        ch = Sanitised(ch);
        if (const auto found = Glyphs.find(ch); found != Glyphs.end())
            return found->second;
        TGlyph glyph;
        if (Source)
            glyph = Source->Render(ch);
        else
            glyph.Advance = StandInAdvance;
        return Glyphs.emplace(ch, std::move(glyph)).first->second;
    }
};

namespace {

// Faces are kept for the life of the process; the registry is never destroyed, so a face stays
// valid even for code that runs during static destruction.
class TFontRegistry {
public:
    static TFontRegistry& Instance()
    {
        static TFontRegistry* registry = new TFontRegistry;
        return *registry;
    }

    const TFontFace& Get(std::string_view family, int height, bool bold)
    {
        const auto found = m_faces.find(TKeyView { family, height, bold });
        if (found != m_faces.end())
            return *found->second;
        const TSizeRequest size = SizeOf(height);
        auto impl = std::make_unique<TFontFace::Impl>(OpenGlyphSource(std::string(family), size, bold), size);
        auto face = std::make_unique<TFontFace>(std::move(impl));
        return *m_faces.emplace(TKey { std::string(family), height, bold }, std::move(face)).first->second;
    }

private:
    using TKey = std::tuple<std::string, int, bool>;
    using TKeyView = std::tuple<std::string_view, int, bool>;
    struct TKeyLess {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const
        {
            return TKeyView { std::get<0>(a), std::get<1>(a), std::get<2>(a) }
            < TKeyView { std::get<0>(b), std::get<1>(b), std::get<2>(b) };
        }
    };

    std::map<TKey, std::unique_ptr<TFontFace>, TKeyLess> m_faces;
};

} // namespace

void ReportMissingFont(const std::string& what)
{
    static bool reported = false;
    if (!std::exchange(reported, true))
        std::fprintf(stderr, "%s: %s\n", ExecutableName().c_str(), what.c_str());
}

void TFontFace::Prepare()
{
    PrepareGlyphSources();
}

const TFontFace& TFontFace::Get(std::string_view family, int height, bool bold)
{
    return TFontRegistry::Instance().Get(family, height, bold);
}

TFontFace::TFontFace(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{ }

TFontFace::~TFontFace() = default;

int TFontFace::Ascent() const
{
    return m_impl->AscentPx;
}

int TFontFace::Descent() const
{
    return m_impl->DescentPx;
}

int TFontFace::LineHeight() const
{
    return m_impl->AscentPx + m_impl->DescentPx;
}

int TFontFace::Advance(char32_t ch) const
{
    return m_impl->Glyph(ch).Advance;
}

int TFontFace::TextWidth(std::u32string_view text) const
{
    int64_t width = 0;
    for (char32_t ch : text)
        width += Advance(ch);
    return static_cast<int>(std::min<int64_t>(width, INT32_MAX));
}

// Clicking the left half of a character puts the caret before it, the right half after it.
int TFontFace::IndexAt(std::u32string_view text, int x) const
{
    int64_t pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int advance = Advance(text[i]);
        if (int64_t { x } * 2 < pen * 2 + advance)
            return static_cast<int>(i);
        pen += advance;
    }
    return static_cast<int>(text.size());
}

const std::string& TFontFace::FileName() const
{
    return m_impl->Name;
}

// Positions are 64-bit, so a pen far off either side of the surface clips instead of overflowing.
void TFontFace::ForEachGlyph(std::u32string_view text, int64_t x, int64_t y,
    const std::function<void(const TCoverageMask&)>& each) const
{
    if (!m_impl->Source)
        return;
    int64_t pen = x;
    const int64_t baseline = y + Ascent();
    for (char32_t ch : text) {
        const TGlyph& glyph = m_impl->Glyph(ch);
        if (glyph.Width > 0 && glyph.Height > 0)
            each(
                { pen + glyph.Left, baseline - glyph.Top, glyph.Width, glyph.Height, glyph.Coverage.data() });
        pen += glyph.Advance;
    }
}

} // namespace vorn
