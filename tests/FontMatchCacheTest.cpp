// The persistent cache of font matches: what it keeps, when it stops trusting itself, and that a
// damaged file or a folder it cannot write is never more than a missed cache.

#include <vorn/toolkit/text/FontMatchCache.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

using namespace vorn;

namespace fs = std::filesystem;

namespace {

// A variable without a value is recorded as unset, which is a different state from being set to
// some text.
const TMatchSettings kSettings = { { "FONTCONFIG_FILE", std::nullopt }, { "LANG", "C.UTF-8" } };
// Names and paths may hold spaces, newlines and colons: the file must keep them whole.
const TFontRequest kRequest { "Odd: Family\nName", 13, true };

struct FontMatchCache : ::testing::Test {
    void SetUp() override
    {
        // mkdtemp writes the real name over the X's, so it needs a string of its own that it can
        // change.
        std::string pattern = (fs::temp_directory_path() / "font-match-cache.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "conf");
        Put(root / "conf" / "fonts.conf", "<fontconfig/>");
        Put(root / "a font.ttf", "not parsed here");
        match = { (root / "a font.ttf").string(), 2, true };
        path = (root / "cache" / "font-matches").string();
        // File times are coarser than this test is quick: an old time makes every change show.
        for (const fs::path& made : { root / "conf", root / "conf" / "fonts.conf", root / "a font.ttf" })
            SetTime(made, 1'000'000'000);
    }
    void TearDown() override { fs::remove_all(root); }

    static void SetTime(const fs::path& file, time_t seconds)
    {
        const timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
    }
    static void Put(const fs::path& file, const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the whole text is in the
        // file when Put returns.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Get(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::vector<std::string> Inputs() const
    {
        // The third path does not exist. Its absence is recorded as well, so that its later
        // appearance counts as a change.
        return { (root / "conf").string(), (root / "conf" / "fonts.conf").string(),
            (root / "not yet").string() };
    }

    // The cache as a cold start leaves it.
    TFontMatchCache Filled() const
    {
        TFontMatchCache cache;
        // Restart decides whether earlier matches may stay, so a new match is added only after it.
        cache.Restart(Inputs(), kSettings);
        cache.Add(kRequest, match);
        return cache;
    }

    fs::path root;
    TFontMatch match;
    std::string path;
};

TEST_F(FontMatchCache, KeepsEachMatchUnderItsOwnRequest)
{
    ASSERT_TRUE(Filled().Write(path));
    const TFontMatchCache read = TFontMatchCache::Read(path, kSettings);
    EXPECT_EQ(read.Find(kRequest), match);
    // Each of these differs from the stored request in one field. The shorter family is the stored
    // name up to its newline, which a reader working by lines would confuse with it.
    for (const TFontRequest& other : { TFontRequest { kRequest.Family, 12, true },
             TFontRequest { kRequest.Family, 13, false }, TFontRequest { "Odd: Family", 13, true } })
        EXPECT_EQ(read.Find(other), std::nullopt) << other.Family << " " << other.Pixels;
    // Private to the user, as a cache folder must be.
    EXPECT_EQ(fs::status(root / "cache").permissions() & fs::perms::all, fs::perms::owner_all);
}

// Each case writes a good cache, changes one thing and reads again. Make changes the disk;
// Settings changes what the reader is told about its surroundings, and stays equal to the recorded
// settings unless a case gives its own.
TEST_F(FontMatchCache, IsStaleOnceAnythingItWasDerivedFromChanges)
{
    const struct {
        const char* Change;
        std::function<void(FontMatchCache&)> Make;
        TMatchSettings Settings = kSettings;
    } cases[] = {
        { "a file added to a configuration folder",
            [](auto& t) { Put(t.root / "conf" / "more.conf", "x"); } },
        { "a configuration file edited",
            [](auto& t) { Put(t.root / "conf" / "fonts.conf", "<fontconfig></fontconfig>"); } },
        { "a configuration file's time alone",
            [](auto& t) { SetTime(t.root / "conf" / "fonts.conf", 2'000'000'000); } },
        { "an input that did not exist appears", [](auto& t) { fs::create_directory(t.root / "not yet"); } },
        { "the font file is gone", [](auto& t) { fs::remove(t.match.File); } },
        { "the font file is replaced",
            [](auto& t) {
                // The new file has the same name, text and length as the old one, so its content
                // cannot give the change away.
                fs::remove(t.match.File);
                Put(t.match.File, "not parsed here");
            } },
        { "a setting differs", [](auto&) {},
            { { "FONTCONFIG_FILE", "/elsewhere.conf" }, { "LANG", "C.UTF-8" } } },
        { "a setting is unset", [](auto&) {}, { { "FONTCONFIG_FILE", std::nullopt } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Change);
        // Called by hand so that no case sees the changes of the one before. The first round
        // discards the folder the framework made, and the framework removes the last one.
        TearDown();
        SetUp();
        ASSERT_TRUE(Filled().Write(path));
        // Without this, a cache that was never readable would pass the check after the change.
        ASSERT_FALSE(TFontMatchCache::Read(path, kSettings).Empty());
        c.Make(*this);
        EXPECT_TRUE(TFontMatchCache::Read(path, c.Settings).Empty());
    }
}

TEST_F(FontMatchCache, KeepsWhatItReadOnlyWhenTheInputsAreAsRecorded)
{
    ASSERT_TRUE(Filled().Write(path));
    TFontMatchCache same = TFontMatchCache::Read(path, kSettings);
    same.Restart(Inputs(), kSettings);
    EXPECT_EQ(same.Find(kRequest), match);

    TFontMatchCache changed = TFontMatchCache::Read(path, kSettings);
    // The change comes after Read has accepted the file, so Restart must compare the inputs anew
    // instead of relying on that earlier check.
    Put(root / "conf" / "more.conf", "x");
    changed.Restart(Inputs(), kSettings);
    EXPECT_EQ(changed.Find(kRequest), std::nullopt);
}

TEST_F(FontMatchCache, IgnoresEveryDamagedFile)
{
    ASSERT_TRUE(Filled().Write(path));
    const std::string good = Get(path);
    ASSERT_FALSE(TFontMatchCache::Read(path, kSettings).Empty());
    // Cut off anywhere, even after its last match.
    for (size_t length = 0; length < good.size(); ++length) {
        // Lengths run from 0, an empty file, to one byte short of the whole, so even losing just
        // the last newline has to be noticed.
        Put(path, good.substr(0, length));
        ASSERT_TRUE(TFontMatchCache::Read(path, kSettings).Empty()) << "cut to " << length << " bytes";
    }
    // Changes the first occurrence only. If the text to replace is not there, the test fails here,
    // because an unchanged file would say nothing about the fault.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // The trailing space keeps the search from stopping at the "matches" header. The piece may
    // span several lines, since the family name contains a newline, and it is inserted again below
    // to make a duplicate request.
    const std::string matchLine = good.substr(good.find("match "), good.find("end\n") - good.find("match "));
    // Each text has one fault and is otherwise well formed. In "16:Odd" the number is the byte
    // length of the family name, and in " 2 1 1 " stand the face index, a flag and the kind of
    // file. The relative path loses its slash and its length drops by one, so the length still
    // fits. The NUL case replaces 15 bytes by 15, with the count given because a plain literal
    // would end at the NUL.
    const struct {
        const char* Fault;
        std::string Text;
    } cases[] = {
        { "another format", replaced("matches 1", "matches 2") },
        { "a length past the end", replaced("16:Odd", "9999:Odd") },
        { "a length that overflows", replaced("16:Odd", "99999999999999999999999:Odd") },
        { "a relative font path",
            replaced(std::to_string(match.File.size()) + ":" + match.File,
                std::to_string(match.File.size() - 1) + ":" + match.File.substr(1)) },
        { "a negative face index", replaced(" 2 1 1 ", " -2 1 1 ") },
        { "a flag that is not 0 or 1", replaced(" 2 1 1 ", " 2 7 1 ") },
        { "an unknown kind of file", replaced(" 2 1 1 ", " 2 1 9 ") },
        { "a font that is not a plain file", replaced(" 2 1 1 ", " 2 1 2 ") },
        { "the same request twice", replaced("end\n", matchLine + "end\n") },
        { "an unknown record", replaced("end\n", "extra 1\nend\n") },
        { "bytes after the end", good + "x" },
        { "a NUL inside a path", replaced("conf/fonts.conf", std::string("conf/fonts\0conf", 15)) },
    };
    for (const auto& c : cases) {
        Put(path, c.Text);
        EXPECT_TRUE(TFontMatchCache::Read(path, kSettings).Empty()) << c.Fault;
    }
    // Not a plain file at all, or far too large to be one of ours.
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_TRUE(TFontMatchCache::Read(path, kSettings).Empty());
    fs::remove(path);
    // Opening a pipe like this for reading normally blocks until someone opens it for writing, so
    // a careless Read would hang here.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_TRUE(TFontMatchCache::Read(path, kSettings).Empty()); // and does not wait for a writer
    fs::remove(path);
    // The good text is followed by 2 MiB of spaces.
    Put(path, good + std::string(size_t { 2 } << 20, ' '));
    EXPECT_TRUE(TFontMatchCache::Read(path, kSettings).Empty());
    EXPECT_TRUE(TFontMatchCache::Read((root / "never written").string(), kSettings).Empty());
}

TEST_F(FontMatchCache, AFolderItCannotWriteLeavesEverythingAsItWas)
{
    const TFontMatchCache cache = Filled();
    // A plain file in place of a parent folder stops the write even for root, whom permission bits
    // would not.
    Put(root / "a file", "in the way");
    EXPECT_FALSE(cache.Write((root / "a file" / "cache" / "font-matches").string()));
    EXPECT_FALSE(cache.Write(""));
    EXPECT_FALSE(cache.Write("relative/font-matches"));
    // A folder where the file should be: the rename fails, and no temporary file is left.
    fs::create_directories(path);
    EXPECT_FALSE(cache.Write(path));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root / "cache"))
        ++entries;
    // The one entry is the folder standing at the cache's own path; a second would be a forgotten
    // temporary file.
    EXPECT_EQ(entries, 1u);
    // This path could be written, as its parent folder exists, so only the empty cache can be the
    // reason for the refusal.
    EXPECT_FALSE(TFontMatchCache().Write(path + "-empty")) << "nothing to keep is not written";
}

TEST(FontMatchCachePath, FollowsTheCacheFolderRules)
{
    // Copies the value, because the pointer from getenv may not survive the setenv calls below,
    // and keeps unset apart from empty so that each can be restored as it was.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> cache = saved("XDG_CACHE_HOME"), home = saved("HOME");
    // An absolute cache folder wins, and its trailing slash is not doubled. If it is unset, empty
    // or relative, .cache under an absolute home is used; with neither, the path is empty, which
    // Write refuses. Slashes and spaces in the program's name become underscores, so "../a b/c"
    // gives the single file name part ".._a_b_c".
    const struct {
        const char* Cache;
        const char* Home;
        const char* Program;
        std::string Expected;
    } cases[] = {
        { "/xdg/cache/", "/home/u", "prog", "/xdg/cache/vorn-toolkit/font-matches-prog" },
        { nullptr, "/home/u", "prog", "/home/u/.cache/vorn-toolkit/font-matches-prog" },
        { "", "/home/u", "prog", "/home/u/.cache/vorn-toolkit/font-matches-prog" },
        { "relative", "/home/u", "prog", "/home/u/.cache/vorn-toolkit/font-matches-prog" },
        { nullptr, "relative", "prog", "" },
        { nullptr, nullptr, "prog", "" },
        { "/c", nullptr, "../a b/c", "/c/vorn-toolkit/font-matches-.._a_b_c" },
    };
    for (const auto& c : cases) {
        c.Cache ? setenv("XDG_CACHE_HOME", c.Cache, 1) : unsetenv("XDG_CACHE_HOME");
        c.Home ? setenv("HOME", c.Home, 1) : unsetenv("HOME");
        EXPECT_EQ(TFontMatchCache::DefaultPath(c.Program), c.Expected)
            << (c.Cache ? c.Cache : "(unset)") << " " << (c.Home ? c.Home : "(unset)");
    }
    // Puts the environment back for the tests that run later in this process. The loop uses
    // EXPECT, so a failed case does not skip this.
    cache ? setenv("XDG_CACHE_HOME", cache->c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    home ? setenv("HOME", home->c_str(), 1) : unsetenv("HOME");
}

} // namespace
