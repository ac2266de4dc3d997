#pragma once

#include <string>

namespace vorn {

/// Writes one line, "program: line", to stderr. A closed or broken stderr loses the line and
/// nothing else: the program goes on as if it had been written.
void Diagnose(const std::string& line);

} // namespace vorn
