#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/text/FontMatchCache.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Font matching through fontconfig. Reading its configuration takes several milliseconds, so it
/// may start on a worker thread while the window opens; every other call waits for that start.
class TFontconfig {
public:
    enum class TStart : uint8_t { Now, InBackground };
    /// Reads the configuration, now or on a worker thread; later calls do nothing.
    static void Start(TStart when);
    /// Starts it if nobody did, waits for it, and says whether it is usable.
    static bool Ready();

    /// The font file and face fontconfig chooses for the request (the family's metric twin or the
    /// default sans when it lacks the family); nullopt when it knows no font at all.
    static std::optional<TFontMatch> Match(const TFontRequest& request);
    /// Whether the configuration lists any font at all.
    static bool HasFonts();

    /// The files and folders whose state decides fontconfig's answers: the configuration files and
    /// the folders they lie in (a file added there is read too), the user's configuration places
    /// even while they do not exist, every font folder, and fontconfig's cache folders.
    static std::vector<std::string> Inputs();
    /// The environment variables that choose the configuration, the user's folders and the
    /// default language, as they are now. Needs no start.
    static TMatchSettings Settings();
    /// The name the configuration knows this program by: its executable's file name.
    static std::string ProgramName();
};

} // namespace vorn
VORN_EXPORTS_END
