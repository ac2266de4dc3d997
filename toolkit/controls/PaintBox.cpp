/*
 * Presents the paint box as an image, changing the role after the base description.
 */
#include <vorn/toolkit/controls/PaintBox.h>

#include <vorn/toolkit/access/AccessibleNode.h>

namespace vorn {

void TPaintBox::DescribeAccessible(TAccessibleNode& node)
{
    TGraphicControl::DescribeAccessible(node);
    node.Role = TAccessibleRole::Image;
}

} // namespace vorn
