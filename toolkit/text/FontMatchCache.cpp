/*
 * Keeps the results of font matching in a small text file, so that a later start can reuse them.
 * Read parses the file and hands back its contents only if the settings, the recorded input paths
 * and the matched font files are all unchanged; otherwise the caller gets an empty cache. A fresh
 * round begins with Restart, which records what the matches depend on, followed by Add for each
 * result and Write to save them. Serialised and Parse are two halves of one format and must change
 * together.
 */
#include <vorn/toolkit/text/FontMatchCache.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

namespace {

// The file is small (a few hundred inputs at most on a desktop); anything far larger, or with
// longer strings or more records than any real configuration gives, is not one of ours.
constexpr size_t kMaxFileBytes = size_t { 1 } << 20;
// Parse rejects a file that exceeds these limits, and Add applies the string and match limits
// before storing a match.
constexpr size_t kMaxStringBytes = 4096;
constexpr size_t kMaxSettings = 64;
constexpr size_t kMaxInputs = 8192;
constexpr size_t kMaxMatches = 1024;

// Parse compares this line byte for byte, so changing it makes existing files unreadable and they
// count as no cache.
constexpr std::string_view kHeader = "vorn-toolkit font matches 1\n";
constexpr std::string_view kFolder = "vorn-toolkit";
constexpr std::string_view kFileName = "font-matches";

// Widening to 64 bits before the multiplication keeps it from overflowing where time_t is
// narrower. A time of 2 s and 5 ns gives 2000000005.
int64_t Nanoseconds(const timespec& time)
{
    return int64_t { time.tv_sec } * 1'000'000'000 + time.tv_nsec;
}

// A path the cache may name: absolute, bounded, and a C string as the system calls take it.
bool UsablePath(std::string_view path)
{
    return !path.empty() && path.front() == '/' && path.size() <= kMaxStringBytes
        && path.find('\0') == std::string_view::npos;
}

// Reads the file's fields in order; every read checks its bounds, and a failed one leaves the
// cursor unusable, so a parse of malformed text fails at its first fault.
class TCursor {
public:
    // Only a view is kept, so the text must outlive the cursor.
    explicit TCursor(std::string_view text)
        : m_rest(text)
    { }

    bool AtEnd() const { return m_rest.empty(); }

    // A mismatch leaves the position where it was, which lets Parse try one keyword after another.
    bool Skip(std::string_view literal)
    {
        if (!m_rest.starts_with(literal))
            return false;
        m_rest.remove_prefix(literal.size());
        return true;
    }

    // from_chars accepts no leading space or plus sign and reports a value that does not fit T as
    // an error, so the type of the field sets its range.
    template <class T> bool Number(T& value)
    {
        const char* begin = m_rest.data();
        const auto [end, error] = std::from_chars(begin, begin + m_rest.size(), value);
        if (error != std::errc {} || end == begin)
            return false;
        m_rest.remove_prefix(static_cast<size_t>(end - begin));
        return true;
    }

    // A length-prefixed string, "5:Arial": names and paths may hold any byte, spaces and
    // newlines included.
    bool String(std::string& value)
    {
        // The length is unsigned, so "-1" is refused, and it is checked against the remaining text
        // before anything is copied.
        size_t length = 0;
        if (!Number(length) || length > kMaxStringBytes || !Skip(":") || m_rest.size() < length)
            return false;
        value.assign(m_rest.substr(0, length));
        m_rest.remove_prefix(length);
        return true;
    }

    bool Flag(bool& value)
    {
        int number = 0;
        if (!Number(number) || (number != 0 && number != 1))
            return false;
        value = number == 1;
        return true;
    }

    bool Stamp(TFileStamp& stamp)
    {
        int kind = 0;
        // The range is checked before the cast, which relies on Other being the highest
        // enumerator.
        if (!Number(kind) || kind < 0 || kind > static_cast<int>(TFileStamp::TKind::Other))
            return false;
        stamp.Kind = static_cast<TFileStamp::TKind>(kind);
        return Skip(" ") && Number(stamp.Device) && Skip(" ") && Number(stamp.Inode) && Skip(" ")
            && Number(stamp.Size) && Skip(" ") && Number(stamp.ModifiedNs) && Skip(" ")
            && Number(stamp.ChangedNs);
    }

private:
    std::string_view m_rest;
};

// The prefix counts bytes, not characters, and an empty value is written as "0:".
void AppendString(std::string& out, std::string_view value)
{
    out += std::to_string(value.size());
    out += ':';
    out += value;
}

// Six numbers with single spaces between them, in the order TCursor::Stamp reads them.
void AppendStamp(std::string& out, const TFileStamp& stamp)
{
    out += std::to_string(static_cast<int>(stamp.Kind)) + ' ' + std::to_string(stamp.Device) + ' '
        + std::to_string(stamp.Inode) + ' ' + std::to_string(stamp.Size) + ' '
        + std::to_string(stamp.ModifiedNs) + ' ' + std::to_string(stamp.ChangedNs);
}

// The whole file, or nullopt when it is missing, not a plain file, or too large to be ours.
// Opened without blocking, so a FIFO put in its place cannot hang the start.
std::optional<std::string> ReadSmallFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> text;
    struct stat info { };
    // Asks about the open descriptor rather than the path, so the file that is checked is the file
    // that is read.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0
        && static_cast<uint64_t>(info.st_size) <= kMaxFileBytes) {
        // For a file of 100 bytes the buffer holds 101. If the reads fill it, the file grew after
        // fstat and the result is nullopt; a file that shrank is returned at its shorter length
        // and left for Parse to judge.
        std::string data(static_cast<size_t>(info.st_size) + 1, '\0'); // one more shows growth
        size_t done = 0;
        for (;;) {
            const ssize_t n = read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
            if (done == data.size())
                break;
        }
        if (done < data.size()) {
            data.resize(done);
            text = std::move(data);
        }
    }
    close(fd);
    return text;
}

// write may take fewer bytes than asked, so the rest is offered again until none is left; an
// interrupted call is simply repeated.
bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Creates each missing folder of the path, private to the user as the cache folders' rules ask.
bool MakeFolders(const std::string& folder)
{
    // The search starts at 1 to step over the root slash. "/home/u/.cache" tries "/home", then
    // "/home/u", then the whole path, where slash is npos and substr returns everything.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST is also reported when a plain file has the name, so the last part is checked to be a
    // folder.
    struct stat info { };
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

TFileStamp TFileStamp::Of(const std::string& path)
{
    TFileStamp stamp;
    struct stat info { };
    // A failed stat gives the default stamp, so an input that was missing when recorded and is
    // still missing counts as unchanged. Symbolic links are followed, so the stamp describes the
    // target.
    if (stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.Kind = S_ISREG(info.st_mode) ? TKind::File : S_ISDIR(info.st_mode) ? TKind::Folder : TKind::Other;
    stamp.Device = info.st_dev;
    stamp.Inode = info.st_ino;
    stamp.Size = info.st_size;
    stamp.ModifiedNs = Nanoseconds(info.st_mtim);
    stamp.ChangedNs = Nanoseconds(info.st_ctim);
    return stamp;
}

// With HOME=/home/u, XDG_CACHE_HOME unset and the program "my app", this gives
// "/home/u/.cache/vorn-toolkit/font-matches-my_app". An empty result means there is no place for a
// cache: Read then returns an empty one and Write returns false.
std::string TFontMatchCache::DefaultPath(std::string_view program)
{
    // XDG base directories: a relative value is ignored, as if it were unset.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (cache && cache[0] == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        return {};
    }
    // "/c//" becomes "/c", while a lone "/" is kept.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // The name becomes part of a file name: only plain ASCII characters, and not too many of them.
    // Compared by hand: the C library's class table would be paged in for this one loop.
    std::string name;
    for (const char ch : program.substr(0, 64)) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
            || ch == '.' || ch == '_' || ch == '-';
        name += plain ? ch : '_';
    }
    return base + "/" + std::string(kFolder) + "/" + std::string(kFileName) + "-" + name;
}

TFontMatchCache TFontMatchCache::Read(const std::string& path, const TMatchSettings& current)
{
    TFontMatchCache cache;
    const std::optional<std::string> text = path.empty() ? std::nullopt : ReadSmallFile(path);
    // All or nothing: Parse may have filled part of the cache before it failed, so a fresh empty
    // one is returned instead. Current runs last because it calls stat for the recorded files.
    if (!text || !cache.Parse(*text) || !cache.Current(current))
        return {};
    return cache;
}

bool TFontMatchCache::Parse(std::string_view text)
{
    TCursor in(text);
    if (!in.Skip(kHeader))
        return false;
    for (;;) {
        // The closing line must be the very last thing in the file, so a truncated file or one
        // with trailing text is rejected.
        if (in.Skip("end\n"))
            return in.AtEnd();
        if (in.Skip("setting ")) {
            std::string name, value;
            if (m_settings.size() >= kMaxSettings || !in.String(name) || !in.Skip(" "))
                return false;
            // "-" records a setting that has no value and "=" one that has, so unset and "=0:", an
            // empty value, stay distinct.
            if (in.Skip("-"))
                m_settings.emplace_back(std::move(name), std::nullopt);
            else if (in.Skip("=") && in.String(value))
                m_settings.emplace_back(std::move(name), std::move(value));
            else
                return false;
        } else if (in.Skip("input ")) {
            std::string input;
            TFileStamp stamp;
            if (m_inputs.size() >= kMaxInputs || !in.String(input) || !UsablePath(input) || !in.Skip(" ")
                || !in.Stamp(stamp))
                return false;
            m_inputs.emplace_back(std::move(input), stamp);
        } else if (in.Skip("match ")) {
            TFontRequest request;
            TEntry entry;
            // The fields must be read in the order Serialised writes them. A font whose stamp is
            // not that of a plain file is refused, just as Add refuses to store one.
            if (m_matches.size() >= kMaxMatches || !in.String(request.Family) || !in.Skip(" ")
                || !in.Number(request.Pixels) || !in.Skip(" ") || !in.Flag(request.Bold) || !in.Skip(" ")
                || !in.String(entry.Match.File) || !UsablePath(entry.Match.File) || !in.Skip(" ")
                || !in.Number(entry.Match.Index) || entry.Match.Index < 0 || !in.Skip(" ")
                || !in.Flag(entry.Match.Embolden) || !in.Skip(" ") || !in.Stamp(entry.FontStamp)
                || entry.FontStamp.Kind != TFileStamp::TKind::File)
                return false;
            if (!m_matches.emplace(std::move(request), std::move(entry)).second)
                return false; // written once each
        } else {
            return false;
        }
        if (!in.Skip("\n"))
            return false;
    }
}

// Every input as it was recorded, every font file still the one that was matched.
bool TFontMatchCache::Current(const TMatchSettings& settings) const
{
    // Without any recorded input there would be nothing to show that the font configuration had
    // changed, so such a cache is never current.
    if (m_settings != settings || m_inputs.empty())
        return false;
    for (const auto& [input, stamp] : m_inputs)
        if (TFileStamp::Of(input) != stamp)
            return false;
    for (const auto& [request, entry] : m_matches)
        if (TFileStamp::Of(entry.Match.File) != entry.FontStamp)
            return false;
    return true;
}

// Looks only in memory; whether the font file is still the same was settled by Read, Restart or
// Add.
std::optional<TFontMatch> TFontMatchCache::Find(const TFontRequest& request) const
{
    const auto found = m_matches.find(request);
    if (found == m_matches.end())
        return std::nullopt;
    return found->second.Match;
}

void TFontMatchCache::Restart(const std::vector<std::string>& inputs, TMatchSettings settings)
{
    std::vector<std::pair<std::string, TFileStamp>> stamped;
    stamped.reserve(inputs.size());
    // Paths that Parse would refuse are left out, since a single one would make the whole file
    // unreadable.
    for (const std::string& input : inputs)
        if (UsablePath(input))
            stamped.emplace_back(input, TFileStamp::Of(input));
    // Earlier matches hold only for the same inputs and settings, so this comparison must come
    // before the members are overwritten below. The same inputs in another order also count as a
    // change.
    if (stamped != m_inputs || settings != m_settings)
        m_matches.clear();
    // A font file can be replaced while the inputs stay the same, so the matches that remain are
    // checked one by one.
    std::erase_if(m_matches,
        [](const auto& item) { return TFileStamp::Of(item.second.Match.File) != item.second.FontStamp; });
    m_inputs = std::move(stamped);
    m_settings = std::move(settings);
}

void TFontMatchCache::Add(const TFontRequest& request, const TFontMatch& match)
{
    // Such a match is dropped silently, and the font is merely matched again next time. Once the
    // cache is full, even a request already in it is not updated.
    if (!UsablePath(match.File) || match.Index < 0 || request.Family.size() > kMaxStringBytes
        || m_matches.size() >= kMaxMatches)
        return;
    const TFileStamp stamp = TFileStamp::Of(match.File);
    // A request that is already present gets the new match and stamp, which keeps each request
    // unique, as Parse demands.
    if (stamp.Kind == TFileStamp::TKind::File)
        m_matches.insert_or_assign(request, TEntry { match, stamp });
}

std::string TFontMatchCache::Serialised() const
{
    std::string out(kHeader);
    for (const auto& [name, value] : m_settings) {
        out += "setting ";
        AppendString(out, name);
        if (value) {
            out += " =";
            AppendString(out, *value);
        } else {
            out += " -";
        }
        out += '\n';
    }
    for (const auto& [input, stamp] : m_inputs) {
        out += "input ";
        AppendString(out, input);
        out += ' ';
        AppendStamp(out, stamp);
        out += '\n';
    }
    for (const auto& [request, entry] : m_matches) {
        out += "match ";
        AppendString(out, request.Family);
        out += ' ' + std::to_string(request.Pixels) + ' ' + (request.Bold ? "1" : "0") + ' ';
        AppendString(out, entry.Match.File);
        out += ' ' + std::to_string(entry.Match.Index) + ' ' + (entry.Match.Embolden ? "1" : "0") + ' ';
        AppendStamp(out, entry.FontStamp);
        out += '\n';
    }
    out += "end\n";
    return out;
}

bool TFontMatchCache::Write(const std::string& path) const
{
    const size_t slash = path.rfind('/');
    // A cache without matches or inputs is not worth a file, and Read would reject one without
    // inputs. A slash at 0 would put the file directly in the root folder, which is refused too.
    if (m_matches.empty() || m_inputs.empty() || !UsablePath(path) || slash == 0
        || slash == std::string::npos)
        return false;
    const std::string text = Serialised();
    if (text.size() > kMaxFileBytes || !MakeFolders(path.substr(0, slash)))
        return false;
    // The temporary file sits beside the target because rename replaces a file in one step only
    // within a file system. A reader therefore sees the old file or the new one, not a
    // half-written mixture.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The data is flushed before the rename, so that after a crash the final name does not stand
    // for contents that never reached the disk.
    bool written = WriteAll(fd, text) && fsync(fd) == 0;
    // close comes first in the expression, so the descriptor is released even when writing failed.
    written = close(fd) == 0 && written;
    if (written && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    // Reached when writing, closing or renaming failed; the previous cache file is still in place,
    // and only the temporary one is removed.
    unlink(temporary.c_str());
    return false;
}

} // namespace vorn
