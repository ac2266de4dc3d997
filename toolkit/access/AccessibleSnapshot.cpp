#include <vorn/toolkit/access/AccessibleSnapshot.h>

#include <vorn/toolkit/text/Utf8.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace vorn {

namespace {

const std::vector<uint32_t> kNoChildren;

} // namespace

uint32_t TAccessibleSnapshot::Enter(
    const TAccessibleNode& node, uint32_t parent, int index, TEntries& into, std::map<TKey, uint32_t>& ids)
{
    uint32_t id = kRoot;
    if (parent != kNone) {
        const TKey key { node.Source, node.Part };
        const auto known = m_ids.find(key);
        id = known != m_ids.end() ? known->second : m_nextId++;
        // Two nodes claiming one identity would share an id: the second gets one of its own.
        if (!ids.emplace(key, id).second)
            id = m_nextId++;
    }
    TEntry& entry = into[id];
    entry.Node = &node;
    entry.Parent = parent;
    entry.Index = index;
    entry.Children.reserve(node.Children.size());
    for (size_t i = 0; i < node.Children.size(); ++i)
        entry.Children.push_back(Enter(node.Children[i], id, static_cast<int>(i), into, ids));
    if (node.Has(TAccessibleState::Focused))
        m_focused = id;
    return id;
}

std::vector<TAccessibleChange> TAccessibleSnapshot::Update(TAccessibleNode root)
{
    TAccessibleNode previousTree = std::exchange(m_tree, std::move(root));
    TEntries previous = std::exchange(m_entries, {});
    std::map<TKey, uint32_t> ids;
    const uint32_t wasFocused = std::exchange(m_focused, kNone);
    Enter(m_tree, kNone, 0, m_entries, ids);
    m_ids = std::move(ids);

    std::vector<TAccessibleChange> changes;
    if (std::exchange(m_first, false))
        return changes;
    // Parents first, in tree order, as the tree was walked.
    std::vector<uint32_t> order;
    order.reserve(m_entries.size());
    const auto walk = [&](auto& self, uint32_t id) -> void {
        order.push_back(id);
        for (const uint32_t child : m_entries.at(id).Children)
            self(self, child);
    };
    walk(walk, kRoot);
    for (const uint32_t id : order)
        if (const auto before = previous.find(id); before != previous.end())
            Compare(id, before->second, m_entries.at(id), changes);
    DropInherited(changes);
    if (m_focused != kNone && m_focused != wasFocused)
        changes.push_back({ TAccessibleChange::TKind::Focus, m_focused });
    return changes;
}

void TAccessibleSnapshot::Compare(
    uint32_t id, const TEntry& before, const TEntry& after, std::vector<TAccessibleChange>& out)
{
    using K = TAccessibleChange::TKind;
    const TAccessibleNode &was = *before.Node, &is = *after.Node;
    for (const uint32_t child : before.Children)
        if (std::find(after.Children.begin(), after.Children.end(), child) == after.Children.end())
            out.push_back({ K::ChildRemoved, id, TAccessibleState::Count, false, child,
                static_cast<int>(std::find(before.Children.begin(), before.Children.end(), child)
                    - before.Children.begin()) });
    for (size_t i = 0; i < after.Children.size(); ++i)
        if (std::find(before.Children.begin(), before.Children.end(), after.Children[i])
            == before.Children.end())
            out.push_back({ K::ChildAdded, id, TAccessibleState::Count, false, after.Children[i],
                static_cast<int>(i) });
    if (was.Name != is.Name)
        out.push_back({ K::Name, id });
    if (was.Description != is.Description)
        out.push_back({ K::Description, id });
    if (was.Text != is.Text)
        out.push_back({ K::Text, id, TAccessibleState::Count, false, 0,
            static_cast<int>(Utf8Length(was.Text.value_or(""))) });
    if (was.Extents != is.Extents)
        out.push_back({ K::Bounds, id });
    for (unsigned s = 0; s < static_cast<unsigned>(TAccessibleState::Count); ++s) {
        const auto state = static_cast<TAccessibleState>(s);
        if (was.Has(state) != is.Has(state))
            out.push_back({ K::State, id, state, is.Has(state) });
    }
}

// A parent that is hidden, disabled or moved takes its children with it: the change is told of
// the parent alone (a table hidden would otherwise report every one of its cells).
void TAccessibleSnapshot::DropInherited(std::vector<TAccessibleChange>& changes) const
{
    using K = TAccessibleChange::TKind;
    const auto inherited = [](const TAccessibleChange& c) {
        return c.Kind == K::Bounds
            || (c.Kind == K::State
                && (c.State == TAccessibleState::Showing || c.State == TAccessibleState::Enabled));
    };
    std::set<std::tuple<uint32_t, K, TAccessibleState>> told;
    for (const TAccessibleChange& c : changes)
        if (inherited(c))
            told.emplace(c.Id, c.Kind, c.State);
    std::erase_if(changes, [&](const TAccessibleChange& c) {
        return inherited(c) && told.count({ Parent(c.Id), c.Kind, c.State }) != 0;
    });
}

const TAccessibleNode* TAccessibleSnapshot::Node(uint32_t id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.Node;
}

uint32_t TAccessibleSnapshot::Parent(uint32_t id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? kNone : it->second.Parent;
}

int TAccessibleSnapshot::IndexInParent(uint32_t id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() || it->second.Parent == kNone ? -1 : it->second.Index;
}

const std::vector<uint32_t>& TAccessibleSnapshot::Children(uint32_t id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? kNoChildren : it->second.Children;
}

uint32_t TAccessibleSnapshot::IdOf(const void* source, int part) const
{
    const auto it = m_ids.find({ source, part });
    return it == m_ids.end() ? kNone : it->second;
}

std::vector<uint32_t> TAccessibleSnapshot::LabelsOf(uint32_t id) const
{
    std::vector<uint32_t> labels;
    const TAccessibleNode* node = Node(id);
    if (!node || !node->Source)
        return labels;
    for (const auto& [other, entry] : m_entries)
        if (entry.Node->LabelFor == node->Source)
            labels.push_back(other);
    return labels;
}

} // namespace vorn
