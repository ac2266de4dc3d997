#include <vorn/toolkit/base/Diagnostic.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vorn {

namespace {

// The program's file name without its folder (and without ".exe" on Windows).
std::string_view ProgramName()
{
#if defined(_WIN32)
    std::string_view path = _pgmptr ? _pgmptr : "";
    path = path.substr(path.find_last_of("/\\") + 1);
    if (path.size() > 4 && path.substr(path.size() - 4) == ".exe")
        path.remove_suffix(4);
    return path;
#elif defined(__GLIBC__)
    return program_invocation_short_name;
#else
    return getprogname();
#endif
}

} // namespace

void Diagnose(const std::string& line)
{
    // One write of the whole line, so lines of several threads never mix; no stdio buffer that
    // a failed write could leave behind for the next one.
    const std::string text = std::string(ProgramName()) + ": " + line + "\n";
    for (size_t done = 0; done < text.size();) {
#ifdef _WIN32
        const int n = _write(2, text.data() + done, static_cast<unsigned>(text.size() - done));
#else
        const ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
#endif
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR)
            return;
    }
}

} // namespace vorn
