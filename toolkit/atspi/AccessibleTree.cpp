/*
 * Turns the live controls into a plain tree of nodes, from the application through its windows
 * down to each control. Controls describe themselves first; the window step then fills in missing
 * names from labels and converts extents to screen pixels, and the application step gathers the
 * windows under one root.
 */
#include <vorn/toolkit/atspi/AccessibleTree.h>

#include <vorn/toolkit/window/Application.h>
#include <vorn/toolkit/window/Form.h>

#include <map>
#include <utility>

namespace vorn {

namespace {

// From the window's logical pixels to the screen's: the device pixels drawn, then the window's place.
void Place(TAccessibleNode& node, const TDeviceScale& scale, int dx, int dy)
{
    // With a scale of 2 and dx of 100, a left edge at 10 becomes 20 and then 120.
    node.Extents = scale.Device(node.Extents).Offset(dx, dy);
    for (TAccessibleNode& child : node.Children)
        Place(child, scale, dx, dy);
}

void CollectLabels(const TAccessibleNode& node, std::map<const void*, std::string>& names)
{
    // emplace keeps an existing entry, so of two labels for one control the first in tree order
    // names it.
    if (node.LabelFor && !node.Name.empty())
        names.emplace(node.LabelFor, node.Name);
    for (const TAccessibleNode& child : node.Children)
        CollectLabels(child, names);
}

void NameByLabels(TAccessibleNode& node, const std::map<const void*, std::string>& names)
{
    if (node.Name.empty())
        if (const auto it = names.find(node.Source); it != names.end())
            node.Name = it->second;
    for (TAccessibleNode& child : node.Children)
        NameByLabels(child, names);
}

} // namespace

TAccessibleNode DescribeControlTree(TControl& control)
{
    TAccessibleNode node;
    control.DescribeAccessible(node);
    // A name set on the control wins over the one its class described; empty means none was set.
    if (!control.AccessibleName.empty())
        node.Name = control.AccessibleName;
    if (!control.AccessibleDescription.empty())
        node.Description = control.AccessibleDescription;
    // An omitted control takes everything below it out of the tree too.
    if (auto* parent = dynamic_cast<TWinControl*>(&control))
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (TAccessibleNode child = DescribeControlTree(*parent->Controls(i)); !child.Omit)
                node.Children.push_back(std::move(child));
    return node;
}

TAccessibleNode DescribeWindowTree(TForm& form)
{
    TAccessibleNode node = DescribeControlTree(form);
    std::map<const void*, std::string> labels;
    // Labels are collected from the whole window before any are applied, so a label may come
    // before or after its control.
    CollectLabels(node, labels);
    NameByLabels(node, labels);
    // Controls lie in the client area, which starts inside the frame the window system draws.
    TRect frame;
    if (form.HandleAllocated() && Application)
        frame = Application->Backend().FrameExtents(form.WindowId());
    const TDeviceScale& scale = form.DeviceScale();
    // The window itself is left out here and placed below without the frame: at scale 1, with the
    // form at 100 and a frame of 4, a child at 10 lands at 114 and the window at 100.
    for (TAccessibleNode& child : node.Children)
        Place(child, scale, form.Left() + frame.Left, form.Top() + frame.Top);
    const TRect outer = scale.Device({ 0, 0, form.Width(), form.Height() });
    node.Extents = outer.Offset(form.Left(), form.Top());
    return node;
}

TAccessibleNode DescribeApplicationTree(const TApplication& application, const std::string& name)
{
    TAccessibleNode root;
    root.Source = &application;
    root.Role = TAccessibleRole::Program;
    root.Name = name;
    for (TForm* form : application.Forms())
        if (form->HandleAllocated())
            root.Children.push_back(DescribeWindowTree(*form));
    return root;
}

} // namespace vorn
