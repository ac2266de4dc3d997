#include <vorn/toolkit/text/GlyphSource.h>

#include <vorn/toolkit/text/FontMatchCache.h>
#include <vorn/toolkit/text/FontStream.h>
#include <vorn/toolkit/text/Fontconfig.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace vorn {

namespace {

// The font's own hinting, which FreeType's TrueType interpreter applies vertically only: crisp
// baselines and x-heights at 11 to 13 pixels, shapes as designed, and a third faster to render
// than the light auto-hinter, which looks the same at these sizes.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_NORMAL;

int RoundPixels(FT_Pos pos26_6)
{
    return static_cast<int>((pos26_6 + 32) >> 6);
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

// One face per font file and index, shared by the sizes and styles drawn from it: the face holds
// the tables FreeType copied out of the file (tens of kilobytes), each source only a size of it.
class TSharedFace {
public:
    TSharedFace() = default;
    TSharedFace(const TSharedFace&) = delete;
    TSharedFace& operator=(const TSharedFace&) = delete;
    ~TSharedFace()
    {
        if (m_face)
            FT_Done_Face(m_face);
    }

    bool Open(FT_Library library, const std::string& file, FT_Long index)
    {
        m_stream = TFontStream::Open(file);
        if (!m_stream || m_stream->OpenFace(library, index, &m_face) != 0) {
            m_face = nullptr;
            return false;
        }
        return true;
    }

    FT_Face Face() const { return m_face; }

private:
    std::unique_ptr<TFontStream> m_stream; // the face's file, read as needed; outlives m_face
    FT_Face m_face = nullptr;
};

class TFreeTypeSource final : public TGlyphSource {
public:
    TFreeTypeSource() = default;
    TFreeTypeSource(const TFreeTypeSource&) = delete;
    TFreeTypeSource& operator=(const TFreeTypeSource&) = delete;
    ~TFreeTypeSource() override
    {
        if (m_size)
            FT_Done_Size(m_size);
    }

    // False when the face cannot take another size, or not this one.
    bool Open(std::shared_ptr<TSharedFace> shared, const TFontMatch& match, TSizeRequest size)
    {
        m_shared = std::move(shared);
        m_face = m_shared->Face();
        if (FT_New_Size(m_face, &m_size) != 0) {
            m_size = nullptr;
            return false;
        }
        m_embolden = match.Embolden;
        m_file = match.File;
        return FT_Activate_Size(m_size) == 0 && ApplySize(size);
    }

    int Ascent() const override { return m_ascent; }
    int Descent() const override { return m_descent; }
    const std::string& Name() const override { return m_file; }

    TGlyph Render(char32_t ch) override
    {
        TGlyph empty;
        empty.Advance = m_fallbackAdvance;
        if (m_face->size != m_size && FT_Activate_Size(m_size) != 0)
            return empty;
        const FT_UInt index = FT_Get_Char_Index(m_face, ch);
        const FT_Int32 flags = kLoadFlags | (FT_IS_SCALABLE(m_face) ? FT_LOAD_NO_BITMAP : 0);
        if (FT_Load_Glyph(m_face, index, flags) != 0)
            return empty;
        FT_GlyphSlot slot = m_face->glyph;
        if (m_embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_GlyphSlot_Embolden(slot);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return empty;
        TGlyph glyph = CopyBitmap(slot->bitmap);
        glyph.Left = slot->bitmap_left;
        glyph.Top = slot->bitmap_top;
        glyph.Advance = std::max(0, RoundPixels(slot->advance.x));
        if (index == 0 && glyph.Advance == 0)
            glyph.Advance = m_fallbackAdvance; // an empty .notdef still takes room
        return glyph;
    }

private:
    // Sets the face's size and its line metrics.
    bool ApplySize(TSizeRequest size)
    {
        FT_Face face = m_face;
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
            m_ascent = static_cast<int>((size.Pixels * ascender * 2 + span) / (span * 2));
            m_descent = size.Pixels - m_ascent;
        } else {
            m_ascent = std::max(0, RoundPixels(metrics.ascender));
            m_descent = std::max(0, RoundPixels(-metrics.descender));
        }
        m_fallbackAdvance = FallbackAdvance(RoundPixels(metrics.y_ppem * 64));
        return true;
    }

    std::shared_ptr<TSharedFace> m_shared;
    FT_Face m_face = nullptr; // m_shared's
    FT_Size m_size = nullptr; // this source's size of the face, made active to draw
    bool m_embolden = false; // the family has no bold face, so bold is synthesised
    int m_ascent = 0, m_descent = 0, m_fallbackAdvance = 1;
    std::string m_file;
};

// The first face sets up FreeType. Matches come from the toolkit's cache of earlier runs when it
// knows them, else from fontconfig, which then starts (unless Prepare started it) and whose new
// matches are written to the cache at exit. Never destroyed, so that the cache can be written
// at exit and a face stays valid even for code that runs during static destruction.
class TFreeTypeFonts {
public:
    static TFreeTypeFonts& Instance()
    {
        static TFreeTypeFonts* fonts = new TFreeTypeFonts;
        return *fonts;
    }

    // A warm start finds every match in the cache and never starts fontconfig.
    void Prepare()
    {
        if (Cache().Empty())
            TFontconfig::Start(TFontconfig::TStart::InBackground);
    }

    std::unique_ptr<TGlyphSource> Open(const std::string& family, TSizeRequest size, bool bold)
    {
        if (!m_library) {
            ReportMissingFont("cannot start FreeType; no text is drawn");
            return nullptr;
        }
        const TFontRequest request { family, size.Pixels, bold };
        if (const std::optional<TFontMatch> cached = Cache().Find(request))
            if (auto source = Open(*cached, size))
                return source;
        const std::optional<TFontMatch> match = MatchThroughFontconfig(request);
        if (!match) {
            ReportMissingFont(TFontconfig::HasFonts()
                    ? "no font found for \"" + family + "\"; its text is not drawn"
                    : "no fonts found for \"" + family
                        + "\" or any other family: the font configuration lists none; text is not drawn");
            return nullptr;
        }
        auto source = Open(*match, size);
        if (!source) {
            ReportMissingFont("cannot load the font file \"" + match->File + "\" for \"" + family
                + "\"; its text is not drawn");
            return nullptr;
        }
        Remember(request, *match);
        return source;
    }

private:
    TFreeTypeFonts()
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
                const TFreeTypeFonts& fonts = Instance();
                fonts.m_cache.Write(fonts.m_cachePath);
            });
    }

    std::unique_ptr<TGlyphSource> Open(const TFontMatch& match, TSizeRequest size)
    {
        std::weak_ptr<TSharedFace>& known = m_sharedFaces[{ match.File, match.Index }];
        std::shared_ptr<TSharedFace> shared = known.lock();
        if (!shared) {
            shared = std::make_shared<TSharedFace>();
            if (!shared->Open(m_library, match.File, match.Index))
                return nullptr;
            known = shared;
        }
        auto source = std::make_unique<TFreeTypeSource>();
        return source->Open(std::move(shared), match, size) ? std::move(source) : nullptr;
    }

    FT_Library m_library = nullptr;
    std::map<std::pair<std::string, int>, std::weak_ptr<TSharedFace>> m_sharedFaces;
    TFontMatchCache m_cache;
    std::string m_cachePath;
    bool m_cacheRead = false;
    bool m_inputsStamped = false;
    bool m_writeAtExit = false;
};

} // namespace

std::unique_ptr<TGlyphSource> OpenGlyphSource(const std::string& family, TSizeRequest size, bool bold)
{
    return TFreeTypeFonts::Instance().Open(family, size, bold);
}

void PrepareGlyphSources()
{
    TFreeTypeFonts::Instance().Prepare();
}

} // namespace vorn
