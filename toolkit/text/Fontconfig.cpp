#include <vorn/toolkit/text/Fontconfig.h>

#include <vorn/toolkit/text/FontconfigLibrary.h>

#include <cstdlib>
#include <future>
#include <set>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace vorn {

namespace {

// Nothing else touches fontconfig until its start is done, and the state is never destroyed, so
// a worker still reading the configuration never outlives it.
struct TSetup {
    bool Started = false;
    std::future<bool> Pending;
    std::optional<bool> Ready;
};

TSetup& Setup()
{
    static TSetup* setup = new TSetup;
    return *setup;
}

// Loads the library and reads the configuration; the library is there whenever this was true.
bool Initialise()
{
    const TFontconfigLibrary* library = TFontconfigLibrary::Get();
    return library && library->FcInit() == FcTrue;
}

// Only once Ready() said yes.
const TFontconfigLibrary& Fc()
{
    return *TFontconfigLibrary::Get();
}

const FcChar8* Chars(const char* text)
{
    return reinterpret_cast<const FcChar8*>(text);
}

void AddEach(FcStrList* list, std::vector<std::string>& out)
{
    if (!list)
        return;
    while (const FcChar8* item = Fc().FcStrListNext(list))
        out.emplace_back(reinterpret_cast<const char*>(item));
    Fc().FcStrListDone(list);
}

// An environment variable that names a folder, used only when absolute (as the
// XDG base directory rules say), else the fallback under $HOME; empty when neither is absolute.
std::string Folder(const char* variable, const char* underHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + underHome;
    return {};
}

} // namespace

void TFontconfig::Start(TStart when)
{
    TSetup& setup = Setup();
    if (std::exchange(setup.Started, true))
        return;
    // Leak checkers would report fontconfig's configuration; a worker still reading it is waited for.
    std::atexit([] {
        if (Ready())
            Fc().FcFini();
    });
    if (when == TStart::InBackground)
        setup.Pending = std::async(std::launch::async, Initialise);
    else
        setup.Ready = Initialise();
}

bool TFontconfig::Ready()
{
    Start(TStart::Now);
    TSetup& setup = Setup();
    if (!setup.Ready)
        setup.Ready = setup.Pending.valid() && setup.Pending.get();
    return *setup.Ready;
}

std::optional<TFontMatch> TFontconfig::Match(const TFontRequest& request)
{
    if (!Ready())
        return std::nullopt;
    const TFontconfigLibrary& fc = Fc();
    FcPattern* pattern = fc.FcPatternCreate();
    if (!pattern)
        return std::nullopt;
    const char* family = request.Family.c_str();
    fc.FcPatternAddString(pattern, FC_FAMILY, Chars(family));
    // The classic desktop's dialog font is narrow, close to Arial; fontconfig's default sans is
    // much wider and would not fit captions laid out for it.
    if (fc.FcStrCmpIgnoreCase(Chars(family), Chars("MS Sans Serif")) == 0)
        fc.FcPatternAddString(pattern, FC_FAMILY, Chars("Arial"));
    fc.FcPatternAddInteger(pattern, FC_WEIGHT, request.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    fc.FcPatternAddDouble(pattern, FC_PIXEL_SIZE, request.Pixels);
    fc.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc.FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = fc.FcFontMatch(nullptr, pattern, &result);
    fc.FcPatternDestroy(pattern);
    if (!found)
        return std::nullopt;
    TFontMatch match;
    FcChar8* path = nullptr;
    if (fc.FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path)
        match.File = reinterpret_cast<const char*>(path);
    if (fc.FcPatternGetInteger(found, FC_INDEX, 0, &match.Index) != FcResultMatch)
        match.Index = 0;
    FcBool synthetic = FcFalse;
    match.Embolden = fc.FcPatternGetBool(found, FC_EMBOLDEN, 0, &synthetic) == FcResultMatch && synthetic;
    fc.FcPatternDestroy(found);
    if (match.File.empty())
        return std::nullopt;
    return match;
}

bool TFontconfig::HasFonts()
{
    if (!Ready())
        return false;
    for (const FcSetName set : { FcSetSystem, FcSetApplication })
        if (const FcFontSet* fonts = Fc().FcConfigGetFonts(nullptr, set); fonts && fonts->nfont > 0)
            return true;
    return false;
}

std::vector<std::string> TFontconfig::Inputs()
{
    std::vector<std::string> listed;
    if (Ready()) {
        std::vector<std::string> files;
        AddEach(Fc().FcConfigGetConfigFiles(nullptr), files);
        for (const std::string& file : files) {
            listed.push_back(file);
            if (const size_t slash = file.rfind('/'); slash != std::string::npos && slash > 0)
                listed.push_back(file.substr(0, slash));
        }
    }
    // Where the stock configuration looks for the user's own, which is read once it appears.
    if (const std::string config = Folder("XDG_CONFIG_HOME", "/.config"); !config.empty())
        for (const char* place : { "/fontconfig", "/fontconfig/conf.d", "/fontconfig/fonts.conf" })
            listed.push_back(config + place);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        for (const char* place : { "/.fonts.conf", "/.fonts.conf.d" })
            listed.push_back(home + std::string(place));
    if (Ready()) {
        AddEach(Fc().FcConfigGetFontDirs(nullptr), listed);
        AddEach(Fc().FcConfigGetCacheDirs(nullptr), listed);
    }
    std::vector<std::string> inputs;
    std::set<std::string> seen;
    for (std::string& path : listed)
        if (seen.insert(path).second)
            inputs.push_back(std::move(path));
    return inputs;
}

TMatchSettings TFontconfig::Settings()
{
    TMatchSettings settings;
    for (const char* name :
        { "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG",
            "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CURRENT_DESKTOP" }) {
        const char* value = std::getenv(name);
        settings.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // The configuration may choose fonts per program.
    settings.emplace_back("program", ProgramName());
    return settings;
}

std::string TFontconfig::ProgramName()
{
    // fontconfig names the program by its executable, not by argv[0].
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path)
        return {};
    const std::string_view exe(path, static_cast<size_t>(length));
    return std::string(exe.substr(exe.rfind('/') + 1));
}

} // namespace vorn
