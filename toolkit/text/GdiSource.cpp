// Text on Windows: GDI matches the face by name (through the system's substitutes where the
// family is not installed) and rasterises each glyph as a coverage mask of 65 levels.
#include <vorn/toolkit/text/GlyphSource.h>

#include <vorn/toolkit/text/Utf16.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vorn {

namespace {

constexpr int kGrayLevels = 64; // GGO_GRAY8_BITMAP's coverage runs from 0 to 64

class TGdiSource final : public TGlyphSource {
public:
    TGdiSource() = default;
    TGdiSource(const TGdiSource&) = delete;
    TGdiSource& operator=(const TGdiSource&) = delete;
    ~TGdiSource() override
    {
        if (m_dc)
            DeleteDC(m_dc);
        if (m_font)
            DeleteObject(m_font);
    }

    // False when GDI gives no font or no device context to measure it in.
    bool Open(const std::string& family, TSizeRequest size, bool bold)
    {
        // GDI's height has TFont's meaning: negative the em, positive the cell.
        LOGFONTW request {};
        request.lfHeight = size.Cell ? size.Pixels : -size.Pixels;
        request.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        request.lfCharSet = DEFAULT_CHARSET;
        request.lfOutPrecision = OUT_TT_PRECIS;
        request.lfQuality = ANTIALIASED_QUALITY;
        const std::u16string name = ToUtf16(family);
        std::wcsncpy(request.lfFaceName, reinterpret_cast<const wchar_t*>(name.c_str()), LF_FACESIZE - 1);
        m_font = CreateFontIndirectW(&request);
        m_dc = CreateCompatibleDC(nullptr);
        if (!m_font || !m_dc || !SelectObject(m_dc, m_font))
            return false;
        TEXTMETRICW metrics {};
        wchar_t chosen[LF_FACESIZE] = {};
        if (!GetTextMetricsW(m_dc, &metrics) || GetTextFaceW(m_dc, LF_FACESIZE, chosen) <= 0)
            return false;
        m_ascent = static_cast<int>(metrics.tmAscent);
        m_descent = static_cast<int>(metrics.tmDescent);
        // GDI rounds the ascent and the descent apart, so a cell asked for may come a pixel taller or
        // shorter: the line is the cell, as the layout reckons with it.
        if (size.Cell) {
            m_ascent = std::min(m_ascent, size.Pixels);
            m_descent = size.Pixels - m_ascent;
        }
        m_fallbackAdvance = FallbackAdvance(static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading));
        m_trueType = (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
        m_name = FromUtf16(reinterpret_cast<const char16_t*>(chosen));
        return !m_name.empty();
    }

    int Ascent() const override { return m_ascent; }
    int Descent() const override { return m_descent; }
    const std::string& Name() const override { return m_name; }

    TGlyph Render(char32_t ch) override
    {
        TGlyph glyph;
        glyph.Advance = m_fallbackAdvance;
        // GDI's glyph calls take one UTF-16 unit: beyond the first plane the face's missing glyph.
        UINT code = static_cast<UINT>(ch);
        UINT format = GGO_GRAY8_BITMAP;
        if (ch > 0xFFFF) {
            code = 0;
            format |= GGO_GLYPH_INDEX;
        }
        const MAT2 identity = { { 0, 1 }, { 0, 0 }, { 0, 0 }, { 0, 1 } };
        GLYPHMETRICS metrics {};
        const DWORD bytes = GetGlyphOutlineW(m_dc, code, format, &metrics, 0, nullptr, &identity);
        if (bytes == GDI_ERROR)
            return glyph;
        glyph.Advance = std::max(0, Advance(code, format, metrics));
        // An empty box (a space) comes as a one-pixel box with no data.
        if (bytes == 0)
            return glyph;
        std::vector<uint8_t> rows(bytes);
        if (GetGlyphOutlineW(m_dc, code, format, &metrics, bytes, rows.data(), &identity) == GDI_ERROR)
            return glyph;
        glyph.Width = static_cast<int>(metrics.gmBlackBoxX);
        glyph.Height = static_cast<int>(metrics.gmBlackBoxY);
        const size_t pitch = (static_cast<size_t>(glyph.Width) + 3) & ~size_t { 3 }; // DWORD-aligned rows
        if (pitch * static_cast<size_t>(glyph.Height) > rows.size()) {
            glyph.Width = glyph.Height = 0;
            return glyph;
        }
        glyph.Left = metrics.gmptGlyphOrigin.x;
        glyph.Top = metrics.gmptGlyphOrigin.y;
        glyph.Coverage.resize(static_cast<size_t>(glyph.Width) * static_cast<size_t>(glyph.Height));
        for (size_t y = 0; y < static_cast<size_t>(glyph.Height); ++y)
            for (size_t x = 0; x < static_cast<size_t>(glyph.Width); ++x) {
                const int level = std::min<int>(rows[y * pitch + x], kGrayLevels);
                glyph.Coverage[y * static_cast<size_t>(glyph.Width) + x]
                    = static_cast<uint8_t>((level * 255 + kGrayLevels / 2) / kGrayLevels);
            }
        return glyph;
    }

private:
    // A TrueType face's advance is its A + B + C widths; other faces give the cell's increment.
    int Advance(UINT code, UINT format, const GLYPHMETRICS& metrics) const
    {
        ABC widths {};
        if (m_trueType && !(format & GGO_GLYPH_INDEX) && GetCharABCWidthsW(m_dc, code, code, &widths))
            return widths.abcA + static_cast<int>(widths.abcB) + widths.abcC;
        return metrics.gmCellIncX;
    }

    HFONT m_font = nullptr;
    HDC m_dc = nullptr;
    bool m_trueType = false;
    int m_ascent = 0, m_descent = 0, m_fallbackAdvance = 1;
    std::string m_name;
};

} // namespace

std::unique_ptr<TGlyphSource> OpenGlyphSource(const std::string& family, TSizeRequest size, bool bold)
{
    auto source = std::make_unique<TGdiSource>();
    if (source->Open(family, size, bold))
        return source;
    ReportMissingFont("no font found for \"" + family + "\"; its text is not drawn");
    return nullptr;
}

// GDI has its fonts at hand from the process's start.
void PrepareGlyphSources()
{ }

} // namespace vorn
