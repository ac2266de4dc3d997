#include <vorn/toolkit/base/AppName.h>

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace vorn {

namespace {

std::string BaseName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

std::string ExecutableName()
{
#ifdef __GLIBC__
    if (program_invocation_name && *program_invocation_name)
        return BaseName(program_invocation_name);
#endif
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    return n > 0 ? BaseName({ path, static_cast<size_t>(n) }) : std::string {};
}

std::string AppClassOf(std::string_view name)
{
    std::string cls(name);
    if (!cls.empty() && cls[0] >= 'a' && cls[0] <= 'z')
        cls[0] = static_cast<char>(cls[0] - 'a' + 'A');
    return cls;
}

} // namespace vorn
