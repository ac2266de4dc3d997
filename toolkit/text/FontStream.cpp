#include <vorn/toolkit/text/FontStream.h>

#include <cerrno>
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
    m_stream.descriptor.value = descriptor;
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
// only at the end of the file or on an error, which FreeType then reports.
unsigned long TFontStream::Read(
    FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    if (count == 0)
        return offset > stream->size ? 1 : 0;
    const int descriptor = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got = pread(descriptor, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

} // namespace vorn
