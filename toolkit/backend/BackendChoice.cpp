#include "toolkit/backend/BackendChoice.h"

#include "toolkit/backend/sdl2/Sdl2Backend.h"
#include "toolkit/base/SysUtils.h"

#include <cstdlib>
#include <string_view>

std::unique_ptr<TBackend> OpenBackend()
{
    const char* chosen = std::getenv("VORN_BACKEND");
    const std::string_view name = chosen && *chosen ? chosen : "sdl2";
    if (name == "sdl2")
        return std::make_unique<TSdl2Backend>();
    throw Exception("unknown backend '" + std::string(name) + "' in VORN_BACKEND (known: sdl2)");
}
