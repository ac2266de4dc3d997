/*
 * Keeps the latest accessibility tree under numeric ids that last from one snapshot to the next,
 * and works out what changed between two of them. Update takes a new tree, has Enter give its
 * nodes ids and record them, runs Compare on the ids found in both snapshots, then thins the
 * resulting list and adds the focus changes. Ids last because m_ids remembers the source and part
 * each one stood for. The lookups read the entries of the newest tree, whose nodes belong to
 * m_tree, so a pointer from Node holds only until the next Update.
 */
#include <vorn/toolkit/access/AccessibleSnapshot.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace vorn {

namespace {

const std::vector<uint32_t> kNoChildren;

bool Continuation(std::string_view text, size_t at)
{
    // UTF-8 continuation bytes have the form 10xxxxxx. An offset at the end answers false, so
    // callers may probe one past the last byte.
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

} // namespace

TAccessibleChange TextChange(uint32_t id, std::string_view before, std::string_view after)
{
    size_t prefix = static_cast<size_t>(
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first - before.begin());
    // Whole characters only: a shared lead byte does not make a shared character.
    while (prefix > 0 && (Continuation(before, prefix) || Continuation(after, prefix)))
        --prefix;
    size_t suffix = 0;
    // The suffix must not reach into the prefix: when "aa" becomes "aaa", the prefix takes 2
    // bytes, nothing is left for the suffix, and the change is one "a" inserted at 2.
    const size_t most = std::min(before.size(), after.size()) - prefix;
    while (suffix < most && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // Checking one text is enough, since the suffix bytes are equal in both. When é (C3 A9)
    // becomes ĩ (C4 A9), the shared last byte is given back here and the whole character is
    // replaced.
    while (suffix > 0 && Continuation(before, before.size() - suffix))
        --suffix;
    TAccessibleChange change { TAccessibleChange::TKind::Text, id };
    // Counts code points by skipping continuation bytes: the prefix "aé" is 3 bytes long but gives
    // index 2.
    change.Index = static_cast<int>(std::count_if(before.begin(), before.begin() + static_cast<long>(prefix),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    change.Removed = std::string(before.substr(prefix, before.size() - suffix - prefix));
    change.Inserted = std::string(after.substr(prefix, after.size() - suffix - prefix));
    return change;
}

uint32_t TAccessibleSnapshot::Enter(
    const TAccessibleNode& node, uint32_t parent, int index, TEntries& into, std::map<TKey, uint32_t>& ids)
{
    uint32_t id = kRoot;
    if (parent != kNone) {
        const TKey key { node.Source, node.Part };
        const auto known = m_ids.find(key);
        // m_ids still describes the previous snapshot here, while ids collects the new one. The
        // root skips both maps and keeps kRoot.
        id = known != m_ids.end() ? known->second : m_nextId++;
        // Two nodes claiming one identity would share an id: the second gets one of its own.
        if (!ids.emplace(key, id).second)
            id = m_nextId++;
    }
    // This reference is used across the recursive calls, which insert into the same container, so
    // TEntries has to be a container whose references survive insertion.
    TEntry& entry = into[id];
    entry.Node = &node;
    entry.Parent = parent;
    entry.Index = index;
    entry.Children.reserve(node.Children.size());
    for (size_t i = 0; i < node.Children.size(); ++i)
        entry.Children.push_back(Enter(node.Children[i], id, static_cast<int>(i), into, ids));
    // Runs after the children, so if a node and its descendant both claim the focus, the node
    // wins.
    if (node.Has(TAccessibleState::Focused))
        m_focused = id;
    return id;
}

std::vector<TAccessibleChange> TAccessibleSnapshot::Update(TAccessibleNode root)
{
    // Held to the end of the call, because the previous entries point to nodes in the child
    // vectors it now owns.
    TAccessibleNode previousTree = std::exchange(m_tree, std::move(root));
    TEntries previous = std::exchange(m_entries, {});
    std::map<TKey, uint32_t> ids;
    const uint32_t wasFocused = std::exchange(m_focused, kNone);
    // Must follow the move into m_tree, as the entries keep the addresses of its nodes.
    Enter(m_tree, kNone, 0, m_entries, ids);
    // Identities no longer in the tree are forgotten here: a control that comes back later gets a
    // new id.
    m_ids = std::move(ids);

    std::vector<TAccessibleChange> changes;
    // The first tree has nothing to be compared with; it only fills the tables.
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
    // An id without a previous entry is not compared: if its parent was there before, the parent's
    // ChildAdded tells of it.
    for (const uint32_t id : order)
        if (const auto before = previous.find(id); before != previous.end())
            Compare(id, before->second, m_entries.at(id), changes);
    DropInherited(changes);
    GatherRenames(changes);
    TellChoices(changes);
    // Nothing is added when the focus leaves the tree altogether; the old node's Focused state
    // change tells that, if the node is still there.
    if (m_focused != kNone && m_focused != wasFocused) {
        changes.push_back({ TAccessibleChange::TKind::Focus, m_focused });
        // A focused cell is its table's current one, which the table tells as well.
        const uint32_t parent = Parent(m_focused);
        if (parent != kNone && Node(parent)->Role == TAccessibleRole::Table)
            changes.push_back({ TAccessibleChange::TKind::ActiveDescendant, parent, TAccessibleState::Count,
                false, m_focused, IndexInParent(m_focused) });
    }
    return changes;
}

void TAccessibleSnapshot::Compare(
    uint32_t id, const TEntry& before, const TEntry& after, std::vector<TAccessibleChange>& out)
{
    using K = TAccessibleChange::TKind;
    const TAccessibleNode &was = *before.Node, &is = *after.Node;
    // Removed children carry their old index and added ones their new index: [2, 3, 4] becoming
    // [2, 4, 5] tells 3 removed at 1 and 5 added at 2. Children that only change places are not
    // told. TAccessibleState::Count fills the state field where no state is meant.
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
    if (is.TextChangesSince && was.TextChangesSince) {
        // Told by the control: a long text is never compared or copied whole.
        std::vector<TAccessibleNode::TTextEdit> edits;
        if (was.TextVersion == is.TextVersion) {
        } else if (is.TextChangesSince(was.TextVersion, edits)) {
            for (TAccessibleNode::TTextEdit& edit : edits)
                out.push_back({ K::Text, id, TAccessibleState::Count, false, 0, edit.At,
                    std::move(edit.Removed), std::move(edit.Inserted) });
        } else {
            out.push_back({ K::VisibleData, id }); // too much changed to tell: read it again
        }
    } else if (was.Text != is.Text) {
        // A missing text counts as empty.
        out.push_back(TextChange(id, was.Text.value_or(""), is.Text.value_or("")));
    }
    if (is.HasText() && was.Caret != is.Caret)
        out.push_back({ K::Caret, id, TAccessibleState::Count, false, 0, is.Caret });
    if (is.HasText() && (was.SelectionStart != is.SelectionStart || was.SelectionEnd != is.SelectionEnd))
        out.push_back({ K::Selection, id });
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
    // Collected in full before anything is erased, so a whole chain collapses to its top: if 5,
    // its child 6 and 6's child 7 all stop showing, 7 is dropped because of 6 and 6 because of 5.
    std::set<std::tuple<uint32_t, K, TAccessibleState>> told;
    for (const TAccessibleChange& c : changes)
        if (inherited(c))
            told.emplace(c.Id, c.Kind, c.State);
    std::erase_if(changes, [&](const TAccessibleChange& c) {
        return inherited(c) && told.count({ Parent(c.Id), c.Kind, c.State }) != 0;
    });
}

// A table whose cells all take other names (another palette) would send one event a cell, and a
// reader asks about each: beyond a few, the parent tells that its contents changed, once.
void TAccessibleSnapshot::GatherRenames(std::vector<TAccessibleChange>& changes) const
{
    using K = TAccessibleChange::TKind;
    constexpr int kMostRenames = 8;
    const auto renamed
        = [](const TAccessibleChange& c) { return c.Kind == K::Name || c.Kind == K::Description; };
    // Names and descriptions count separately: five cells changing both make 10 changes and are
    // gathered, while eight changing only their names are still told one by one.
    std::map<uint32_t, int> count;
    for (const TAccessibleChange& c : changes)
        if (renamed(c))
            ++count[Parent(c.Id)];
    std::set<uint32_t> gathered;
    for (const auto& [parent, n] : count)
        if (n > kMostRenames && parent != kNone)
            gathered.insert(parent);
    if (gathered.empty())
        return;
    std::erase_if(
        changes, [&](const TAccessibleChange& c) { return renamed(c) && gathered.count(Parent(c.Id)); });
    for (const uint32_t parent : gathered)
        changes.push_back({ K::VisibleData, parent });
}

// A child chosen or no longer chosen: its parent tells once that its choice changed.
void TAccessibleSnapshot::TellChoices(std::vector<TAccessibleChange>& changes) const
{
    using K = TAccessibleChange::TKind;
    // A set, since moving the choice between two siblings changes the state of both but is one
    // change for the parent. It is filled first because appending to changes inside the loop would
    // invalidate the iteration.
    std::set<uint32_t> parents;
    for (const TAccessibleChange& c : changes)
        if (c.Kind == K::State && c.State == TAccessibleState::Selected && Parent(c.Id) != kNone)
            parents.insert(Parent(c.Id));
    for (const uint32_t parent : parents)
        changes.push_back({ K::ChildSelection, parent });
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
    // The root has no parent, so it gives -1 like an unknown id, although its entry stores index
    // 0.
    return it == m_entries.end() || it->second.Parent == kNone ? -1 : it->second.Index;
}

const std::vector<uint32_t>& TAccessibleSnapshot::Children(uint32_t id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? kNoChildren : it->second.Children;
}

uint32_t TAccessibleSnapshot::IdOf(const void* source, int part) const
{
    // Where two nodes claimed one identity, this finds the first. The root is not entered in this
    // map.
    const auto it = m_ids.find({ source, part });
    return it == m_ids.end() ? kNone : it->second;
}

std::vector<uint32_t> TAccessibleSnapshot::LabelsOf(uint32_t id) const
{
    std::vector<uint32_t> labels;
    const TAccessibleNode* node = Node(id);
    // Without this check a null Source would match every node that labels nothing, as LabelFor is
    // null by default.
    if (!node || !node->Source)
        return labels;
    for (const auto& [other, entry] : m_entries)
        if (entry.Node->LabelFor == node->Source)
            labels.push_back(other);
    return labels;
}

} // namespace vorn
