// The X11 and SDL2 backends loaded from their modules, only when chosen: beside the executable (a
// build tree), in the library folder relative to the executable's (an installed program), beside
// this library when it is shared, or in the library folder it was installed to (a host anywhere).

#include <vorn/toolkit/backend/BackendModule.h>
#include <vorn/toolkit/backend/BackendOpeners.h>

#include <vorn/toolkit/base/SysUtils.h>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vorn {

#ifndef VORN_MODULE_INSTALLED
#define VORN_MODULE_INSTALLED "../lib/vorncolorpicker"
#endif
#ifndef VORN_MODULE_DIR
#define VORN_MODULE_DIR "/usr/local/lib/vorncolorpicker"
#endif

namespace {

enum class TModuleFile : uint8_t { Missing, Loadable, Unusable };

// Whether the file at `path` can be handed to dlopen: a regular file (a FIFO there would block
// the start for good), an ELF object of this machine's class whose loaded segments all lie inside
// it (the loader maps them, and touching a page past the end of a cut-short file is a bus
// error). Why not, in `why`.
TModuleFile CheckModuleFile(const std::filesystem::path& path, std::string& why)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return TModuleFile::Missing;
        why = path.string() + ": " + std::strerror(errno);
        return TModuleFile::Unusable;
    }
    const auto fail = [&](const char* what) {
        close(fd);
        why = path.string() + ": " + what;
        return TModuleFile::Unusable;
    };
    struct stat info { };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail("not a regular file");
    const auto size = static_cast<uint64_t>(info.st_size);
    ElfW(Ehdr) header {};
    if (pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != (__ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32)
        || header.e_phentsize != sizeof(ElfW(Phdr)))
        return fail("not a shared library of this machine");
    const uint64_t tableEnd = uint64_t { header.e_phoff } + uint64_t { header.e_phnum } * sizeof(ElfW(Phdr));
    if (header.e_phoff > size || tableEnd > size)
        return fail("cut short");
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment {};
        const auto at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
        if (pread(fd, &segment, sizeof segment, at) != static_cast<ssize_t>(sizeof segment))
            return fail("cut short");
        if (segment.p_type == PT_LOAD
            && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
            return fail("cut short");
    }
    close(fd);
    return TModuleFile::Loadable;
}

// The places to look, in order; none comes from the environment.
std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& exe, const std::string& name)
{
    const std::filesystem::path dir = exe.parent_path();
    std::vector<std::filesystem::path> places { dir / name, dir / VORN_MODULE_INSTALLED / name };
    // This code in a shared library: the module sits in its folder's vorncolorpicker/.
    Dl_info self {};
    if (dladdr(reinterpret_cast<void*>(&ModulePlaces), &self) && self.dli_fname && *self.dli_fname) {
        std::error_code error;
        const std::filesystem::path library = std::filesystem::canonical(self.dli_fname, error);
        if (!error && library != exe)
            places.push_back(library.parent_path() / "vorncolorpicker" / name);
    }
    places.push_back(std::filesystem::path(VORN_MODULE_DIR) / name);
    return places;
}

std::unique_ptr<TBackend> Load(const std::string& name, const char* entry, const std::string& what)
{
    // Only places fixed by the build and by the executable's or this library's own path: nothing
    // in the environment can point the program at other code.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Exception("cannot load the " + what + " backend: the program's own path is unknown");
    std::string reasons;
    void* module = nullptr;
    for (const std::filesystem::path& path : ModulePlaces(exe, name)) {
        std::string why;
        const TModuleFile file = CheckModuleFile(path, why);
        if (file == TModuleFile::Missing)
            continue;
        if (file == TModuleFile::Unusable) {
            reasons = why;
            continue;
        }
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
    if (!backend) {
        reason[sizeof reason - 1] = '\0'; // the module may have filled it to the end
        throw Exception(
            reason[0] ? std::string(reason) : "the " + what + " backend did not start: no reason given");
    }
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
