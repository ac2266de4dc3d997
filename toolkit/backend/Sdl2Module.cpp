// The SDL2 backend loaded from its module: beside the executable (a build tree), in the library
// folder relative to the executable's (an installed program), beside this library when it is
// shared, or in the library folder it was installed to (a host anywhere).

#include <vorn/toolkit/backend/Sdl2Module.h>
#include <vorn/toolkit/backend/Sdl2Opener.h>

#include <vorn/toolkit/base/SysUtils.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vorn {

#ifndef VORN_SDL2_MODULE_NAME
#define VORN_SDL2_MODULE_NAME "vorn_backend_sdl2.so"
#endif
#ifndef VORN_SDL2_MODULE_INSTALLED
#define VORN_SDL2_MODULE_INSTALLED "../lib/vorncolorpicker"
#endif
#ifndef VORN_SDL2_MODULE_DIR
#define VORN_SDL2_MODULE_DIR "/usr/local/lib/vorncolorpicker"
#endif

namespace {

// The places to look, in order; none comes from the environment.
std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& exe)
{
    const std::filesystem::path dir = exe.parent_path();
    std::vector<std::filesystem::path> places { dir / VORN_SDL2_MODULE_NAME,
        dir / VORN_SDL2_MODULE_INSTALLED / VORN_SDL2_MODULE_NAME };
    // This code in a shared library: the module sits in its folder's vorncolorpicker/.
    Dl_info self {};
    if (dladdr(reinterpret_cast<void*>(&ModulePlaces), &self) && self.dli_fname && *self.dli_fname) {
        std::error_code error;
        const std::filesystem::path library = std::filesystem::canonical(self.dli_fname, error);
        if (!error && library != exe)
            places.push_back(library.parent_path() / "vorncolorpicker" / VORN_SDL2_MODULE_NAME);
    }
    places.push_back(std::filesystem::path(VORN_SDL2_MODULE_DIR) / VORN_SDL2_MODULE_NAME);
    return places;
}

}

std::unique_ptr<TBackend> OpenSdl2Backend()
{
    // Only places fixed relative to the executable itself: nothing in the environment can point
    // the program at other code.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Exception("cannot load the SDL2 backend: the program's own path is unknown");
    std::string reasons;
    void* module = nullptr;
    for (const std::filesystem::path& path : ModulePlaces(exe)) {
        if (!std::filesystem::exists(path, error))
            continue;
        module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module)
            break;
        reasons = dlerror();
    }
    if (!module)
        throw Exception("cannot load the SDL2 backend: "
            + (reasons.empty() ? std::string(VORN_SDL2_MODULE_NAME) + " is not installed" : reasons));
    // Never closed: the backend's code must stay while any of it may run, to the very end.
    const auto make = reinterpret_cast<TSdl2ModuleEntry>(dlsym(module, kSdl2ModuleEntry));
    if (!make)
        throw Exception("cannot load the SDL2 backend: the module has no entry point");
    char reason[512] = {};
    TBackend* backend = make(reason, sizeof reason);
    if (!backend)
        throw Exception(reason);
    return std::unique_ptr<TBackend>(backend);
}

} // namespace vorn
