#include <vorn/toolkit/base/AppName.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace vorn {

namespace {

std::string BaseName(std::string_view path)
{
#ifdef _WIN32
    // Either slash parts a Windows path, and the name is the program's without its ".exe".
    const size_t slash = path.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (name.size() > 4 && (name.ends_with(".exe") || name.ends_with(".EXE")))
        name.resize(name.size() - 4);
    return name;
#else
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
#endif
}

} // namespace

std::string ExecutableName()
{
#ifdef __GLIBC__
    if (program_invocation_name && *program_invocation_name)
        return BaseName(program_invocation_name);
#endif
#ifdef _WIN32
    return __argv && __argv[0] ? BaseName(__argv[0]) : std::string {};
#else
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    return n > 0 ? BaseName({ path, static_cast<size_t>(n) }) : std::string {};
#endif
}

std::string AppClassOf(std::string_view name)
{
    std::string cls(name);
    if (!cls.empty() && cls[0] >= 'a' && cls[0] <= 'z')
        cls[0] = static_cast<char>(cls[0] - 'a' + 'A');
    return cls;
}

} // namespace vorn
