#pragma once

#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/base/Export.h>

#include <string>

VORN_EXPORTS_BEGIN
namespace vorn {

class TApplication;
class TControl;
class TForm;

/// A control and everything below it, as its classes describe them, in window coordinates.
TAccessibleNode DescribeControlTree(TControl& control);
/// A window's tree with extents on screen; a control a label names takes the label's caption as
/// its name when it has none of its own.
TAccessibleNode DescribeWindowTree(TForm& form);
/// The application as the root, named `name`, with every window that exists below it.
TAccessibleNode DescribeApplicationTree(const TApplication& application, const std::string& name);

} // namespace vorn
VORN_EXPORTS_END
