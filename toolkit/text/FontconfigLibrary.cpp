/*
 * Fills one static table with the fontconfig functions the header lists; the first call's outcome,
 * nullptr included, is kept for the life of the process.
 */
#include "toolkit/text/FontconfigLibrary.h"

#include "toolkit/base/SharedLibrary.h"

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
    static const TFontconfigLibrary* const library = Load();
    return library;
}
