/*
 * Resolves xkbcommon's whole function table once and shares it, or keeps answering nullptr after a
 * failed attempt.
 */
#include <vorn/toolkit/backend/input/XkbCommon.h>

#include <vorn/toolkit/base/SharedLibrary.h>

namespace vorn {

namespace {

const TXkbCommon* Load()
{
    TSharedLibrary xkb("libxkbcommon.so.0");
    // Static, because the returned pointer outlives this call.
    static TXkbCommon library;
#define TK_XKB_RESOLVE(name) xkb.Resolve(library.name, #name);
    TK_XKB_FUNCTIONS(TK_XKB_RESOLVE)
#undef TK_XKB_RESOLVE
    return xkb.Complete() ? &library : nullptr;
}

} // namespace

const TXkbCommon* TXkbCommon::Get()
{
    static const TXkbCommon* const library = Load();
    return library;
}

} // namespace vorn
