#pragma once

#include <vorn/toolkit/base/Export.h>

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A request for a face, as the font registry asks the font matcher.
struct TFontRequest {
    std::string Family;
    int Pixels = 0;
    bool Bold = false;

    auto operator<=>(const TFontRequest&) const = default;
};

/// The matcher's answer: the font file, the face in it, and whether bold must be synthesised.
struct TFontMatch {
    std::string File;
    int Index = 0;
    bool Embolden = false;

    bool operator==(const TFontMatch&) const = default;
};

/// What a path is on disk, close enough to tell any change of it: kind, identity, size, times.
struct TFileStamp {
    enum class TKind : uint8_t { Missing, File, Folder, Other };
    TKind Kind = TKind::Missing;
    uint64_t Device = 0, Inode = 0;
    int64_t Size = 0, ModifiedNs = 0, ChangedNs = 0;

    static TFileStamp Of(const std::string& path);
    bool operator==(const TFileStamp&) const = default;
};

/// Settings outside the file system that steer the matcher (environment variables, by name),
/// with nullopt for one that is unset.
using TMatchSettings = std::vector<std::pair<std::string, std::optional<std::string>>>;

/// The font matches of earlier runs, kept in a file so that a warm start finds its faces without
/// reading the font configuration at all. The file records the stamp of every input the matches
/// were derived from (configuration files, font and cache folders, the font files themselves) and
/// the settings that chose them; when any of them differs now, the whole file is stale. The file
/// is outside input: it is read with bounded lengths and counts, and a path it names is only
/// ever looked at (stat) or opened as a font.
class TFontMatchCache {
public:
    /// $XDG_CACHE_HOME (or ~/.cache)/vorn-toolkit/font-matches-PROGRAM, one file per program so
    /// that programs whose matches differ do not undo each other's; empty when neither variable
    /// gives an absolute folder.
    static std::string DefaultPath(std::string_view program);

    /// The matches of the file at `path`; none when the file is missing, unreadable, malformed,
    /// or stale against `current`, the settings as they are now.
    static TFontMatchCache Read(const std::string& path, const TMatchSettings& current);

    std::optional<TFontMatch> Find(const TFontRequest& request) const;
    bool Empty() const { return m_matches.empty(); }

    /// Records the state of the inputs the matcher reads and its settings, as they are now. The
    /// matches read before stay only when that state is the one they were recorded with.
    void Restart(const std::vector<std::string>& inputs, TMatchSettings settings);
    /// Adds a match found since; its font file's stamp is taken now.
    void Add(const TFontRequest& request, const TFontMatch& match);

    /// Replaces the file atomically (a temporary file in the same folder, flushed to disk, then
    /// renamed over it), creating the folders on the way; false, with nothing changed, when it
    /// cannot.
    bool Write(const std::string& path) const;

private:
    struct TEntry {
        TFontMatch Match;
        TFileStamp FontStamp;
    };

    std::string Serialised() const;
    bool Parse(std::string_view text);
    bool Current(const TMatchSettings& settings) const;

    TMatchSettings m_settings;
    std::vector<std::pair<std::string, TFileStamp>> m_inputs;
    std::map<TFontRequest, TEntry> m_matches;
};

} // namespace vorn
VORN_EXPORTS_END
