/*
 * Resolves fontconfig's functions by name into one static table that all callers share.
 */
#include <vorn/toolkit/text/FontconfigLibrary.h>

#include <vorn/toolkit/base/SharedLibrary.h>

namespace vorn {

namespace {

const TFontconfigLibrary* Load()
{
    TSharedLibrary shared("libfontconfig.so.1");
    static TFontconfigLibrary library;
#define TK_FONTCONFIG_RESOLVE(name) shared.Resolve(library.name, #name);
    TK_FONTCONFIG_FUNCTIONS(TK_FONTCONFIG_RESOLVE)
#undef TK_FONTCONFIG_RESOLVE
    return shared.Complete() ? &library : nullptr;
}

} // namespace

const TFontconfigLibrary* TFontconfigLibrary::Get()
{
    // Initialised once even when threads race; a nullptr is kept too, so a failed load is never
    // retried.
    static const TFontconfigLibrary* const library = Load();
    return library;
}

} // namespace vorn
