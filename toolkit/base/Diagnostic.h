#pragma once

#include <vorn/toolkit/base/Export.h>

#include <string>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Writes one line, "program: line", to stderr. A closed or broken stderr loses the line and
/// nothing else: the program goes on as if it had been written.
void Diagnose(const std::string& line);

} // namespace vorn
VORN_EXPORTS_END
