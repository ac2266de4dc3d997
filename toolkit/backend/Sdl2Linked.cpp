// The SDL2 backend linked into the program that chooses it.

#include "toolkit/backend/Sdl2Opener.h"
#include "toolkit/backend/sdl2/Sdl2Backend.h"

std::unique_ptr<TBackend> OpenSdl2Backend()
{
    return std::make_unique<TSdl2Backend>();
}
