// The X11 and SDL2 backends loaded from their modules, beside the executable (a build tree) or
// in the installed library folder, only when chosen.

#include <vorn/toolkit/backend/BackendModule.h>
#include <vorn/toolkit/backend/BackendOpeners.h>

#include <vorn/toolkit/base/SysUtils.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vorn {

#ifndef VORN_MODULE_FOLDER
#define VORN_MODULE_FOLDER "../lib/vorncolorpicker"
#endif

namespace {

std::unique_ptr<TBackend> Load(const std::string& name, const char* entry, const std::string& what)
{
    // Only places fixed relative to the executable itself: nothing in the environment can point
    // the program at other code.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Exception("cannot load the " + what + " backend: the program's own path is unknown");
    const std::filesystem::path dir = exe.parent_path();
    std::string reasons;
    void* module = nullptr;
    for (const std::filesystem::path& path : { dir / name, dir / VORN_MODULE_FOLDER / name }) {
        if (!std::filesystem::exists(path, error))
            continue;
        module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module)
            break;
        reasons = dlerror();
    }
    if (!module)
        throw Exception("cannot load the " + what
            + " backend: " + (reasons.empty() ? name + " is not installed" : reasons));
    // Never closed: the backend's code must stay while any of it may run, to the very end.
    const auto make = reinterpret_cast<TBackendModuleEntry>(dlsym(module, entry));
    if (!make)
        throw Exception("cannot load the " + what + " backend: the module has no entry point");
    char reason[512] = {};
    TBackend* backend = make(reason, sizeof reason);
    if (!backend)
        throw Exception(reason);
    return std::unique_ptr<TBackend>(backend);
}

} // namespace

std::unique_ptr<TBackend> OpenX11Backend()
{
    return Load("vorn_backend_x11.so", kX11ModuleEntry, "X11");
}

std::unique_ptr<TBackend> OpenSdl2Backend()
{
    return Load("vorn_backend_sdl2.so", kSdl2ModuleEntry, "SDL2");
}

} // namespace vorn
