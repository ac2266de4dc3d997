#include <vorn/toolkit/base/Diagnostic.h>

#include <vorn/toolkit/base/AppName.h>

#include <cstdio>

namespace vorn {

void Diagnose(const std::string& line)
{
    // One call for the whole line: stderr is unbuffered, so it goes out in one write, and lines
    // of several threads never mix. Its failure is not looked at.
    const std::string text = ExecutableName() + ": " + line + "\n";
    std::fputs(text.c_str(), stderr);
}

} // namespace vorn
