#pragma once

#include <vorn/toolkit/access/AccessibleNode.h>
#include <vorn/toolkit/base/Export.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// One change between two snapshots, as assistive technology is told of it.
struct TAccessibleChange {
    enum class TKind : uint8_t {
        State,
        Bounds,
        ChildAdded,
        ChildRemoved,
        Name,
        Description,
        Text,
        Caret,
        Selection,
        Focus,
        VisibleData, ///< many children renamed at once: told of the parent alone
        ChildSelection, ///< which of its children are chosen changed
        ActiveDescendant, ///< the focus moved to Child, one of its cells
    };
    TKind Kind;
    uint32_t Id; ///< the node that changed
    TAccessibleState State = TAccessibleState::Count; ///< State: which one
    bool On = false; ///< State: its new value
    uint32_t Child = 0; ///< ChildAdded, ChildRemoved, ActiveDescendant: the child
    /// ChildAdded, ChildRemoved: the child's position (after the change, before it); Text: where
    /// the change starts, in code points; Caret: the new caret.
    int Index = 0;
    /// Text: what went at Index and what came there instead (UTF-8); what stayed is not told.
    std::string Removed {};
    std::string Inserted {};
};

/// The part of `after` that differs from `before`, as a change of kind Text: the first and last
/// code points both share are left out, so an edit of one character tells that character alone.
TAccessibleChange TextChange(uint32_t id, std::string_view before, std::string_view after);

/// The current tree with a stable id for every node: a node keeps its id from one snapshot to the
/// next as long as it stands for the same thing (same source and part). Update compares the new
/// tree with the last and lists what changed. Id 0 is the root.
class TAccessibleSnapshot {
public:
    static constexpr uint32_t kRoot = 0;
    static constexpr uint32_t kNone = UINT32_MAX;

    /// Takes the new tree and returns the changes since the previous one (none for the first).
    std::vector<TAccessibleChange> Update(TAccessibleNode root);

    bool Has(uint32_t id) const { return m_entries.count(id) != 0; }
    /// The node of an id, or nullptr; valid until the next Update.
    const TAccessibleNode* Node(uint32_t id) const;
    uint32_t Parent(uint32_t id) const;
    int IndexInParent(uint32_t id) const;
    const std::vector<uint32_t>& Children(uint32_t id) const;
    /// The id of the node that stands for (source, part), or kNone.
    uint32_t IdOf(const void* source, int part = -1) const;
    /// The nodes whose LabelFor names this node's source.
    std::vector<uint32_t> LabelsOf(uint32_t id) const;
    /// The focused node, or kNone.
    uint32_t Focused() const { return m_focused; }

private:
    struct TEntry {
        const TAccessibleNode* Node = nullptr;
        uint32_t Parent = kNone;
        int Index = 0;
        std::vector<uint32_t> Children;
    };
    using TKey = std::pair<const void*, int>;
    using TEntries = std::unordered_map<uint32_t, TEntry>;

    uint32_t Enter(const TAccessibleNode& node, uint32_t parent, int index, TEntries& into,
        std::map<TKey, uint32_t>& ids);
    void DropInherited(std::vector<TAccessibleChange>& changes) const;
    void GatherRenames(std::vector<TAccessibleChange>& changes) const;
    void TellChoices(std::vector<TAccessibleChange>& changes) const;
    static void Compare(
        uint32_t id, const TEntry& before, const TEntry& after, std::vector<TAccessibleChange>& out);

    TAccessibleNode m_tree;
    TEntries m_entries;
    std::map<TKey, uint32_t> m_ids;
    uint32_t m_nextId = 1;
    uint32_t m_focused = kNone;
    bool m_first = true;
};

} // namespace vorn
VORN_EXPORTS_END
