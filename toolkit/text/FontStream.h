#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <string>

namespace vorn {

/// A font file that FreeType reads through pread on demand instead of mapping it whole: it then
/// copies out only the tables and glyph outlines it uses (a few kilobytes per face), where a
/// mapping's scattered reads would make hundreds of kilobytes of the file resident. The stream
/// must outlive the face opened on it.
class TFontStream {
public:
    /// The file opened for reading; nullptr when it cannot be.
    static std::unique_ptr<TFontStream> Open(const std::string& path);
    ~TFontStream();
    TFontStream(const TFontStream&) = delete;
    TFontStream& operator=(const TFontStream&) = delete;

    /// FT_New_Face on this stream.
    FT_Error OpenFace(FT_Library library, FT_Long index, FT_Face* face);

private:
    explicit TFontStream(int descriptor, unsigned long size);
    static unsigned long Read(
        FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count);
    // pread until `count` bytes or the end of the file; the bytes read.
    unsigned long ReadFile(unsigned long offset, unsigned char* buffer, unsigned long count) const;

    static constexpr unsigned long kBlockBytes = 4096;
    int m_descriptor;
    FT_StreamRec m_stream {};
    std::array<unsigned char, kBlockBytes> m_block {};
    unsigned long m_blockOffset = 0, m_blockBytes = 0; // the part of the file m_block holds
};

} // namespace vorn
