/*
 * Searches an accessibility tree and gives its states and roles the names a user hears, both
 * looked up by enum value.
 */
#include <vorn/toolkit/access/AccessibleNode.h>

#include <array>

namespace vorn {

const TAccessibleNode* TAccessibleNode::Find(const std::function<bool(const TAccessibleNode&)>& match) const
{
    if (match(*this))
        return this;
    // Depth first, parents before children, so the earliest match in tree order wins.
    for (const TAccessibleNode& child : Children)
        if (const TAccessibleNode* found = child.Find(match))
            return found;
    return nullptr;
}

const char* AccessibleStateName(TAccessibleState state)
{
    // The order follows the enum. A state added without a name here would yield nullptr.
    static constexpr std::array<const char*, static_cast<size_t>(TAccessibleState::Count)> kNames { "enabled",
        "visible", "showing", "focusable", "focused", "checkable", "checked", "pressed", "editable",
        "single line", "selectable", "active", "selected" };
    return kNames.at(static_cast<size_t>(state));
}

const char* AccessibleRoleName(TAccessibleRole role)
{
    static constexpr std::array<const char*, 12> kNames { "application", "frame", "panel", "label", "entry",
        "check box", "push button", "toggle button", "image", "table", "table cell", "list item" };
    // A role beyond the 12 names makes at() throw std::out_of_range.
    return kNames.at(static_cast<size_t>(role));
}

} // namespace vorn
