/*
 * Describes the box as an image, overriding the inherited role.
 */
#include "toolkit/controls/PaintBox.h"

#include "toolkit/access/AccessibleNode.h"

void TPaintBox::DescribeAccessible(TAccessibleNode& node)
{
    TGraphicControl::DescribeAccessible(node);
    node.Role = TAccessibleRole::Image;
}
