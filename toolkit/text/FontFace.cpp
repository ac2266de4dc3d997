#include <vorn/toolkit/text/FontFace.h>

#include <vorn/toolkit/text/FontMatchCache.h>
#include <vorn/toolkit/text/FontStream.h>
#include <vorn/toolkit/text/Fontconfig.h>
#include <vorn/toolkit/text/Utf8.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn {

namespace {

// Height 0 asks for the default size, as on the classic desktop; sizes are bounded so that
// neither -INT_MIN nor a glyph bitmap of gigabytes can happen.
constexpr int kDefaultEm = 13;
constexpr int kMaxPixels = 512;

// The font's own hinting, which FreeType's TrueType interpreter applies vertically only: crisp
// baselines and x-heights at 11 to 13 pixels, shapes as designed, and a third faster to render
// than the light auto-hinter, which looks the same at these sizes.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_NORMAL;

struct TGlyph {
    int Left = 0, Top = 0; // bitmap offset from the pen position on the baseline
    int Width = 0, Height = 0;
    int Advance = 0;
    std::vector<uint8_t> Coverage; // Width * Height, 0 (none) to 255 (full ink)
};

int RoundPixels(FT_Pos pos26_6)
{
    return static_cast<int>((pos26_6 + 32) >> 6);
}

// Code points no font can map stand for text that was damaged on the way in.
char32_t Sanitised(char32_t ch)
{
    return IsScalarValue(ch) ? ch : U'\uFFFD';
}

TGlyph CopyBitmap(const FT_Bitmap& bitmap)
{
    TGlyph glyph;
    const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays > 1;
    if (!gray && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return glyph; // colour bitmaps are not drawn
    glyph.Width = static_cast<int>(bitmap.width);
    glyph.Height = static_cast<int>(bitmap.rows);
    glyph.Coverage.resize(static_cast<size_t>(glyph.Width) * static_cast<size_t>(glyph.Height));
    const int levels = gray ? bitmap.num_grays - 1 : 1;
    const long pitch = bitmap.pitch;
    for (int y = 0; y < glyph.Height; ++y) {
        // A negative pitch stores the rows bottom-up.
        const uint8_t* row
            = bitmap.buffer + (pitch >= 0 ? y : glyph.Height - 1 - y) * (pitch >= 0 ? pitch : -pitch);
        uint8_t* out = glyph.Coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(glyph.Width);
        for (int x = 0; x < glyph.Width; ++x) {
            const int value = gray ? row[x] : (row[x >> 3] >> (7 - (x & 7))) & 1;
            out[x] = static_cast<uint8_t>(value * 255 / levels);
        }
    }
    return glyph;
}

} // namespace

struct TFontFace::Impl {
    std::unique_ptr<TFontStream> Stream; // the face's file, read as needed; outlives Face
    FT_Face Face = nullptr; // null for the stand-in face: it draws nothing
    bool Embolden = false; // the family has no bold face, so bold is synthesised
    int AscentPx = 0, DescentPx = 0;
    int FallbackAdvance = 0;
    std::string File;
    std::unordered_map<char32_t, TGlyph> Glyphs;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl()
    {
        if (Face)
            FT_Done_Face(Face);
    }

    // Rendered once per code point; a code point the face lacks gets its .notdef glyph.
    const TGlyph& Glyph(char32_t ch)
    {
        ch = Sanitised(ch);
        if (const auto found = Glyphs.find(ch); found != Glyphs.end())
            return found->second;
        return Glyphs.emplace(ch, Render(ch)).first->second;
    }

    TGlyph Render(char32_t ch) const
    {
        TGlyph empty;
        empty.Advance = FallbackAdvance;
        if (!Face)
            return empty;
        const FT_UInt index = FT_Get_Char_Index(Face, ch);
        const FT_Int32 flags = kLoadFlags | (FT_IS_SCALABLE(Face) ? FT_LOAD_NO_BITMAP : 0);
        if (FT_Load_Glyph(Face, index, flags) != 0)
            return empty;
        FT_GlyphSlot slot = Face->glyph;
        if (Embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_GlyphSlot_Embolden(slot);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return empty;
        TGlyph glyph = CopyBitmap(slot->bitmap);
        glyph.Left = slot->bitmap_left;
        glyph.Top = slot->bitmap_top;
        glyph.Advance = std::max(0, RoundPixels(slot->advance.x));
        if (index == 0 && glyph.Advance == 0)
            glyph.Advance = FallbackAdvance; // an empty .notdef still takes room
        return glyph;
    }
};

namespace {

// The size TFont's height asks for: the em size in pixels when negative, the cell height
// (ascent + descent) when positive.
struct TSizeRequest {
    int Pixels;
    bool Cell;
};

TSizeRequest SizeOf(int height)
{
    if (height == 0)
        return { kDefaultEm, false };
    if (height < 0)
        return { height < -kMaxPixels ? kMaxPixels : -height, false };
    return { std::min(height, kMaxPixels), true };
}

// Sets the face's size and its line metrics; false when the face cannot take any size.
bool ApplySize(TFontFace::Impl& impl, TSizeRequest size)
{
    FT_Face face = impl.Face;
    if (!FT_IS_SCALABLE(face)) {
        if (face->num_fixed_sizes <= 0)
            return false;
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (std::abs(face->available_sizes[i].height - size.Pixels)
                < std::abs(face->available_sizes[best].height - size.Pixels))
                best = i;
        if (FT_Select_Size(face, best) != 0)
            return false;
    } else if (size.Cell) {
        FT_Size_RequestRec request {};
        request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
        request.height = FT_Long { size.Pixels } * 64;
        if (FT_Request_Size(face, &request) != 0)
            return false;
    } else if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size.Pixels)) != 0) {
        return false;
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    const long ascender = face->ascender, span = long { face->ascender } - face->descender;
    if (size.Cell && FT_IS_SCALABLE(face) && span > 0 && ascender >= 0 && ascender <= span) {
        // Split the requested cell in the design's proportion, so the line box is exactly it.
        impl.AscentPx = static_cast<int>((size.Pixels * ascender * 2 + span) / (span * 2));
        impl.DescentPx = size.Pixels - impl.AscentPx;
    } else {
        impl.AscentPx = std::max(0, RoundPixels(metrics.ascender));
        impl.DescentPx = std::max(0, RoundPixels(-metrics.descender));
    }
    impl.FallbackAdvance = std::max(1, RoundPixels(metrics.y_ppem * 64) / 2);
    return true;
}

// A face that draws nothing but still measures, so that text layout works without fonts.
std::unique_ptr<TFontFace::Impl> StandIn(TSizeRequest size)
{
    auto impl = std::make_unique<TFontFace::Impl>();
    const int em = size.Pixels;
    impl->AscentPx = size.Cell ? size.Pixels * 4 / 5 : em - em / 5;
    impl->DescentPx = size.Cell ? size.Pixels - impl->AscentPx : em / 4;
    impl->FallbackAdvance = std::max(1, em / 2);
    return impl;
}

// Once per process, the first face that cannot be had says so: without it every caption would
// just be missing, with nothing to tell why.
void ReportMissingFont(const std::string& what)
{
    static bool reported = false;
    if (!std::exchange(reported, true))
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
}

// The first Get sets up FreeType; faces are kept for the life of the process. Matches come from
// the toolkit's cache of earlier runs when it knows them, else from fontconfig, which then starts
// (unless Prepare started it) and whose new matches are written to the cache at exit. The
// registry is never destroyed, so a face stays valid even for code that runs during static
// destruction.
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
        auto face = std::make_unique<TFontFace>(Load(std::string(family), SizeOf(height), bold));
        return *m_faces.emplace(TKey { std::string(family), height, bold }, std::move(face)).first->second;
    }

    // A warm start finds every match in the cache and never starts fontconfig.
    void Prepare()
    {
        if (Cache().Empty())
            TFontconfig::Start(TFontconfig::TStart::InBackground);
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

    TFontRegistry()
    {
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
    }

    TFontMatchCache& Cache()
    {
        if (!std::exchange(m_cacheRead, true)) {
            m_cachePath = TFontMatchCache::DefaultPath(TFontconfig::ProgramName());
            m_cache = TFontMatchCache::Read(m_cachePath, TFontconfig::Settings());
        }
        return m_cache;
    }

    // Asks fontconfig, and keeps a match it gives for the cache, stamped with the state of
    // fontconfig's inputs as they are once its configuration has been read.
    std::optional<TFontMatch> MatchThroughFontconfig(const TFontRequest& request)
    {
        if (!std::exchange(m_inputsStamped, true))
            Cache().Restart(TFontconfig::Inputs(), TFontconfig::Settings());
        return TFontconfig::Match(request);
    }

    void Remember(const TFontRequest& request, const TFontMatch& match)
    {
        m_cache.Add(request, match);
        if (!std::exchange(m_writeAtExit, true))
            std::atexit([] {
                const TFontRegistry& registry = Instance();
                registry.m_cache.Write(registry.m_cachePath);
            });
    }

    std::unique_ptr<TFontFace::Impl> Open(const TFontMatch& match, TSizeRequest size) const
    {
        auto impl = std::make_unique<TFontFace::Impl>();
        impl->Stream = TFontStream::Open(match.File);
        if (!impl->Stream || impl->Stream->OpenFace(m_library, match.Index, &impl->Face) != 0) {
            impl->Face = nullptr;
            return nullptr;
        }
        if (!ApplySize(*impl, size))
            return nullptr;
        impl->Embolden = match.Embolden;
        impl->File = match.File;
        return impl;
    }

    std::unique_ptr<TFontFace::Impl> Load(const std::string& family, TSizeRequest size, bool bold)
    {
        if (!m_library) {
            ReportMissingFont("cannot start FreeType; no text is drawn");
            return StandIn(size);
        }
        const TFontRequest request { family, size.Pixels, bold };
        if (const std::optional<TFontMatch> cached = Cache().Find(request))
            if (auto impl = Open(*cached, size))
                return impl;
        const std::optional<TFontMatch> match = MatchThroughFontconfig(request);
        if (!match) {
            ReportMissingFont(TFontconfig::HasFonts()
                    ? "no font found for \"" + family + "\"; its text is not drawn"
                    : "no fonts found for \"" + family
                        + "\" or any other family: the font configuration lists none; text is not drawn");
            return StandIn(size);
        }
        auto impl = Open(*match, size);
        if (!impl) {
            ReportMissingFont("cannot load the font file \"" + match->File + "\" for \"" + family
                + "\"; its text is not drawn");
            return StandIn(size);
        }
        Remember(request, *match);
        return impl;
    }

    FT_Library m_library = nullptr;
    std::map<TKey, std::unique_ptr<TFontFace>, TKeyLess> m_faces;
    TFontMatchCache m_cache;
    std::string m_cachePath;
    bool m_cacheRead = false;
    bool m_inputsStamped = false;
    bool m_writeAtExit = false;
};

} // namespace

void TFontFace::Prepare()
{
    TFontRegistry::Instance().Prepare();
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
    return m_impl->File;
}

// Positions are 64-bit, so a pen far off either side of the surface clips instead of overflowing.
void TFontFace::ForEachGlyph(std::u32string_view text, int64_t x, int64_t y,
    const std::function<void(const TCoverageMask&)>& each) const
{
    if (!m_impl->Face)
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
