#include <vorn/toolkit/base/Diagnostic.h>

#include <cerrno>
#include <unistd.h>

namespace vorn {

void Diagnose(const std::string& line)
{
    // One write of the whole line, so lines of several threads never mix; no stdio buffer that
    // a failed write could leave behind for the next one.
    const std::string text = std::string(program_invocation_short_name) + ": " + line + "\n";
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR)
            return;
    }
}

} // namespace vorn
