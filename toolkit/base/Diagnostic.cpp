#include <vorn/toolkit/base/Diagnostic.h>

#include <vorn/toolkit/base/AppName.h>

#include <cerrno>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vorn {

void Diagnose(const std::string& line)
{
    // One write of the whole line, so lines of several threads never mix; no stdio buffer that
    // a failed write could leave behind for the next one.
    const std::string text = ExecutableName() + ": " + line + "\n";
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
