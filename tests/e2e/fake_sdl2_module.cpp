// Stands in for the SDL2 backend's module and fails to make the backend, with the reason that
// FAKE_SDL2_REASON asks for: "fill" fills the whole buffer with no terminator, "empty" gives none.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" __attribute__((visibility("default"))) void* VornMakeSdl2Backend(char* error, size_t errorSize)
{
    const char* how = std::getenv("FAKE_SDL2_REASON");
    if (how && std::string_view(how) == "fill")
        std::memset(error, 'x', errorSize);
    else if (errorSize > 0)
        error[0] = '\0';
    return nullptr;
}
