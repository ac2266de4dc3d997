// The SDL2 backend linked into the program that chooses it.

#include <vorn/toolkit/backend/Sdl2Opener.h>
#include <vorn/toolkit/backend/sdl2/Sdl2Backend.h>

namespace vorn {

std::unique_ptr<TBackend> OpenSdl2Backend()
{
    return std::make_unique<TSdl2Backend>();
}

} // namespace vorn
