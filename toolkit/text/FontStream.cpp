#include <vorn/toolkit/text/FontStream.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

std::unique_ptr<TFontStream> TFontStream::Open(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status { };
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<TFontStream>(
        new TFontStream(descriptor, static_cast<unsigned long>(status.st_size)));
}

TFontStream::TFontStream(int descriptor, unsigned long size)
    : m_descriptor(descriptor)
{
    m_stream.size = size;
    m_stream.descriptor.pointer = this;
    m_stream.read = &TFontStream::Read;
    // No close function: the descriptor is this object's, closed when it goes, after the face.
}

TFontStream::~TFontStream()
{
    close(m_descriptor);
}

FT_Error TFontStream::OpenFace(FT_Library library, FT_Long index, FT_Face* face)
{
    FT_Open_Args args {};
    args.flags = FT_OPEN_STREAM;
    args.stream = &m_stream;
    return FT_Open_Face(library, &args, index, face);
}

// A count of 0 is a seek, which fails (non-zero) past the end; otherwise the bytes read, fewer
// only at the end of the file or on an error, which FreeType then reports. FreeType reads a face
// in hundreds of pieces of a few bytes (table headers, a glyph's outline): a small read is served
// from a block of the file read at once, a system call per block rather than per piece.
unsigned long TFontStream::Read(
    FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    if (count == 0)
        return offset > stream->size ? 1 : 0;
    auto& self = *static_cast<TFontStream*>(stream->descriptor.pointer);
    if (count >= kBlockBytes)
        return self.ReadFile(offset, buffer, count);
    if (offset < self.m_blockOffset || offset + count > self.m_blockOffset + self.m_blockBytes) {
        self.m_blockOffset = offset;
        self.m_blockBytes = self.ReadFile(offset, self.m_block.data(), kBlockBytes);
    }
    const unsigned long from = offset - self.m_blockOffset;
    const unsigned long done = std::min(count, self.m_blockBytes - std::min(from, self.m_blockBytes));
    std::memcpy(buffer, self.m_block.data() + from, done);
    return done;
}

unsigned long TFontStream::ReadFile(unsigned long offset, unsigned char* buffer, unsigned long count) const
{
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got
            = pread(m_descriptor, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

} // namespace vorn
