#pragma once

#include <fontconfig/fontconfig.h>

namespace vorn {

/// The functions of libfontconfig that font matching uses, resolved at run time: a warm start
/// finds every match in the toolkit's own cache and never asks fontconfig, so it neither maps
/// the library (nor its XML parser) nor pays for relocating them.
struct TFontconfigLibrary {
#define TK_FONTCONFIG_FUNCTIONS(X)                                                                           \
    X(FcInit)                                                                                                \
    X(FcFini)                                                                                                \
    X(FcPatternCreate)                                                                                       \
    X(FcPatternDestroy)                                                                                      \
    X(FcPatternAddString)                                                                                    \
    X(FcPatternAddInteger)                                                                                   \
    X(FcPatternAddDouble)                                                                                    \
    X(FcPatternGetString)                                                                                    \
    X(FcPatternGetInteger)                                                                                   \
    X(FcPatternGetBool)                                                                                      \
    X(FcStrCmpIgnoreCase)                                                                                    \
    X(FcConfigSubstitute)                                                                                    \
    X(FcDefaultSubstitute)                                                                                   \
    X(FcFontMatch)                                                                                           \
    X(FcConfigGetFonts)                                                                                      \
    X(FcConfigGetConfigFiles)                                                                                \
    X(FcConfigGetFontDirs)                                                                                   \
    X(FcConfigGetCacheDirs)                                                                                  \
    X(FcStrListNext)                                                                                         \
    X(FcStrListDone)

#define TK_FONTCONFIG_MEMBER(name) decltype(&::name) name = nullptr;
    TK_FONTCONFIG_FUNCTIONS(TK_FONTCONFIG_MEMBER)
#undef TK_FONTCONFIG_MEMBER

    /// The library, loaded on the first call (from any thread); nullptr when it or one of its
    /// functions is missing.
    static const TFontconfigLibrary* Get();
};

} // namespace vorn
