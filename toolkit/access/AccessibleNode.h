#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/graphics/Geometry.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// What an object is to a user of assistive technology. Backend-independent: an adapter maps
/// each role to its own protocol's number.
enum class TAccessibleRole : uint8_t {
    Program, // the application itself, the root
    Window,
    Panel,
    Label,
    Entry,
    CheckBox,
    PushButton,
    ToggleButton,
    Image,
    Table,
    TableCell,
    ListItem, ///< one of a set to choose from, e.g. a swatch of a grid that is read cell by cell
};

enum class TAccessibleState : uint8_t {
    Enabled, ///< takes input (a disabled control, or one on a disabled parent, does not)
    Visible, ///< visible itself
    Showing, ///< visible on a chain of visible parents up to a shown window
    Focusable,
    Focused,
    Checkable,
    Checked,
    Pressed,
    Editable,
    SingleLine,
    Selectable,
    Active, ///< a window that has the keyboard focus
    Selected, ///< the chosen one of its parent's children
    Count
};

/// Something a user can do to an object; Invoke returns false when it was refused.
struct TAccessibleAction {
    std::string Name;
    std::string Description;
    std::function<bool()> Invoke;
};

/// One object of the accessibility tree, as a snapshot: the tree is rebuilt from the controls
/// whenever an adapter needs it, so a node never outlives what it describes for long.
struct TAccessibleNode {
    /// What the node stands for (a control) and which part of it (-1 for the whole): together
    /// they keep a node's identity from one snapshot to the next.
    const void* Source = nullptr;
    int Part = -1;
    /// A node this one names, e.g. the edit a label stands beside (a label's focus control).
    const void* LabelFor = nullptr;
    /// Not an object of its own: what it stands for is reported elsewhere. The tree leaves it out.
    bool Omit = false;

    TAccessibleRole Role = TAccessibleRole::Panel;
    std::string Name;
    std::string Description;
    uint32_t States = 0;
    TRect Extents; ///< in screen coordinates
    std::optional<std::string> Text; ///< labels: the text, UTF-8
    /// Entries: the text, UTF-8, read from the control when a reader asks for it instead of copied
    /// into every snapshot.
    std::function<std::string()> ReadText;
    /// Entries: the number of the text's version, and the changes from an earlier version to this
    /// one (false when they are no longer known): the tree follows a long text by its changes.
    uint64_t TextVersion = 0;
    struct TTextEdit {
        int At = 0; ///< in code points
        std::string Removed;
        std::string Inserted;
    };
    std::function<bool(uint64_t since, std::vector<TTextEdit>& into)> TextChangesSince;
    int Caret = 0; ///< entries: the caret position in code points
    /// Entries: the selected code points [SelectionStart, SelectionEnd), empty when none.
    int SelectionStart = 0;
    int SelectionEnd = 0;
    /// Text: the box of the code point at an offset, relative to Extents' top-left (one past the
    /// end: an empty box where the next would go).
    std::function<TRect(int offset)> CharacterBox;
    /// Text: the offset of the code point at a point relative to Extents' top-left, -1 for none.
    std::function<int(int x, int y)> OffsetAt;
    /// Entries: selects [start, end) (both clamped), the caret at end; a caret move when equal.
    std::function<bool(int start, int end)> Select;
    /// Entries: what a user's editing commands do, by their rules; absent when it is not editable.
    struct TEditing {
        std::function<bool(const std::string& text)> SetContents;
        std::function<bool(int at, const std::string& text)> Insert;
        std::function<bool(int start, int end)> Delete;
        std::function<bool(int start, int end)> Copy;
        std::function<bool(int start, int end)> Cut;
        std::function<bool(int at)> Paste;
    };
    std::optional<TEditing> Editing;
    /// Tables: rows and columns, the children in row after row.
    int Rows = 0;
    int Columns = 0;
    /// Offers choosing one of its Selectable children: each chooses itself by its "select" action.
    bool SelectsChildren = false;
    std::vector<TAccessibleAction> Actions;
    /// Moves the keyboard focus here, by the program's own rules; false when it cannot.
    std::function<bool()> GrabFocus;
    std::vector<TAccessibleNode> Children;

    bool HasText() const { return Text.has_value() || ReadText != nullptr; }
    std::string TextNow() const { return ReadText ? ReadText() : Text.value_or(""); }
    bool Has(TAccessibleState state) const { return (States >> static_cast<unsigned>(state)) & 1u; }
    void Set(TAccessibleState state, bool on = true)
    {
        const uint32_t bit = 1u << static_cast<unsigned>(state);
        States = on ? States | bit : States & ~bit;
    }
    /// The first node of this subtree (itself included) that matches, or nullptr.
    const TAccessibleNode* Find(const std::function<bool(const TAccessibleNode&)>& match) const;
};

/// The names a user hears for the states and roles, for messages and tests.
const char* AccessibleStateName(TAccessibleState state);
const char* AccessibleRoleName(TAccessibleRole role);

} // namespace vorn
VORN_EXPORTS_END
