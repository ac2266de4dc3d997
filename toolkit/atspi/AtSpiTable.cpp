// The Table, TableCell and Selection interfaces of the AT-SPI adapter: a grid of cells, one node
// each, in row after row, of which one at most is chosen.
#include <vorn/toolkit/atspi/AtSpiAdapter.h>

#include <vorn/toolkit/dbus/DBusMessage.h>

#include <algorithm>

namespace vorn {

// Only the direct parent counts: a node nested inside a cell gets kNone, since its parent is the
// cell and not the table. CellPlace relies on this to tell cells from other nodes.
uint32_t TAtSpiAdapter::TableOf(uint32_t id) const
{
    const uint32_t parent = m_snapshot.Parent(id);
    // The root and a node without a parent leave here, so the lookup below does not dereference
    // the node of kNone.
    if (id == TAccessibleSnapshot::kRoot || parent == TAccessibleSnapshot::kNone)
        return TAccessibleSnapshot::kNone;
    return m_snapshot.Node(parent)->Role == TAccessibleRole::Table ? parent : TAccessibleSnapshot::kNone;
}

// Derives the place from the node's position among the table's children, which works because cells
// are stored row after row. With 4 columns, the child at index 6 lies at row 6 / 4 = 1, column 6 %
// 4 = 2.
std::pair<int, int> TAtSpiAdapter::CellPlace(uint32_t id) const
{
    const uint32_t table = TableOf(id);
    if (table == TAccessibleSnapshot::kNone)
        return { -1, -1 };
    // A column count of 0 is raised to 1, because the division and the remainder below would
    // otherwise divide by zero.
    const int columns = std::max(m_snapshot.Node(table)->Columns, 1);
    const int index = m_snapshot.IndexInParent(id);
    return { index / columns, index % columns };
}

// The result keeps child order, so a position in it is not a child index: if only the child at
// index 5 is chosen, it stands at position 0 here.
std::vector<uint32_t> TAtSpiAdapter::SelectedChildren(uint32_t id) const
{
    std::vector<uint32_t> chosen;
    for (const uint32_t child : m_snapshot.Children(id))
        if (m_snapshot.Node(child)->Has(TAccessibleState::Selected))
            chosen.push_back(child);
    return chosen;
}

// Answers from the current snapshot and changes nothing. A return of false means the member is not
// one of this interface's and that no reply was sent from here; in the other branches one reply
// goes out before true is returned. The id must name a node in the snapshot, as it is dereferenced
// without a check.
bool TAtSpiAdapter::AnswerTable(DBusMessage* call, uint32_t id, const std::string& member)
{
    const TDBusLibrary& dbus = m_bus->Library();
    const TAccessibleNode& node = *m_snapshot.Node(id);
    const auto& cells = m_snapshot.Children(id);
    const int columns = std::max(node.Columns, 1);
    TDBusReader args(dbus, call);
    // The cell at (row, column), or kNone outside the grid and in places without a cell.
    const auto cellAt = [&](int row, int column) {
        // Row and column are checked separately, because the sum alone would let a wrong column
        // slip into the next row: with 4 columns, (0, 5) would give index 5, which is the cell at
        // (1, 1).
        const bool inside = row >= 0 && row < node.Rows && column >= 0 && column < node.Columns;
        const int index = inside ? row * columns + column : -1;
        // The grid may have more places than cells. With 2 rows of 4 but only 7 cells, (1, 3)
        // gives index 7, which passes the test above and is turned into kNone here.
        return index >= 0 && static_cast<size_t>(index) < cells.size() ? cells[static_cast<size_t>(index)]
                                                                       : TAccessibleSnapshot::kNone;
    };
    // Looks a cell up by its plain index, for the members that take one number; a negative index
    // or one past the last cell gives kNone.
    const auto cellOf = [&](int index) {
        return index >= 0 && static_cast<size_t>(index) < cells.size() ? cells[static_cast<size_t>(index)]
                                                                       : TAccessibleSnapshot::kNone;
    };
    // The kNone test has to come first, since the node of the cell is dereferenced right after it.
    const auto chosen = [&](uint32_t cell) {
        return cell != TAccessibleSnapshot::kNone && m_snapshot.Node(cell)->Has(TAccessibleState::Selected);
    };
    if (member == "GetAccessibleAt" || member == "GetIndexAt" || member == "GetRowExtentAt"
        || member == "GetColumnExtentAt" || member == "IsSelected") {
        // The declarators are evaluated left to right, so row takes the first argument and column
        // the second. A missing argument becomes -1, which cellAt treats as outside the grid.
        const int row = args.Int32().value_or(-1), column = args.Int32().value_or(-1);
        const uint32_t cell = cellAt(row, column);
        Reply(call, [&](TDBusWriter& w) {
            if (member == "GetAccessibleAt")
                WriteReference(w, cell);
            else if (member == "GetIndexAt")
                w.Int32(cell != TAccessibleSnapshot::kNone ? row * columns + column : -1);
            else if (member == "IsSelected")
                w.Bool(chosen(cell));
            else // every cell covers one row and one column
                w.Int32(cell != TAccessibleSnapshot::kNone ? 1 : 0);
        });
    } else if (member == "GetRowAtIndex" || member == "GetColumnAtIndex") {
        const int index = args.Int32().value_or(-1);
        const bool exists = cellOf(index) != TAccessibleSnapshot::kNone;
        // The inverse of row * columns + column: with 4 columns, index 6 gives row 1 and column 2.
        // An index without a cell gives -1 for either question.
        const int value = !exists ? -1 : member == "GetRowAtIndex" ? index / columns : index % columns;
        Reply(call, [&](TDBusWriter& w) { w.Int32(value); });
    } else if (member == "GetRowColumnExtentsAtIndex") {
        const int index = args.Int32().value_or(-1);
        const uint32_t cell = cellOf(index);
        const bool exists = cell != TAccessibleSnapshot::kNone;
        Reply(call, [&](TDBusWriter& w) {
            // The order of the values is part of the reply: whether the cell exists, row, column,
            // rows covered, columns covered, whether it is chosen. Without a cell the reply has
            // the same shape, filled with false, -1, -1, 0, 0, false.
            w.Bool(exists)
                .Int32(exists ? index / columns : -1)
                .Int32(exists ? index % columns : -1)
                .Int32(exists ? 1 : 0)
                .Int32(exists ? 1 : 0)
                .Bool(chosen(cell));
        });
    } else if (member == "GetRowDescription" || member == "GetColumnDescription") {
        Reply(call, [](TDBusWriter& w) { w.String(""); });
    } else if (member == "GetRowHeader" || member == "GetColumnHeader") {
        Reply(call, [&](TDBusWriter& w) { WriteReference(w, TAccessibleSnapshot::kNone); });
    } else if (member == "GetSelectedRows" || member == "GetSelectedColumns") {
        // Cells are chosen one by one, never a whole row or column.
        Reply(call, [](TDBusWriter& w) { w.Container(DBUS_TYPE_ARRAY, "i", [](TDBusWriter&) {}); });
    } else if (member == "IsRowSelected" || member == "IsColumnSelected" || member == "AddRowSelection"
        || member == "AddColumnSelection" || member == "RemoveRowSelection"
        || member == "RemoveColumnSelection") {
        Reply(call, [](TDBusWriter& w) { w.Bool(false); });
    } else {
        return false;
    }
    return true;
}

// Here the id is the cell itself, not the table, so its place comes from CellPlace. A node that is
// no cell is reported at (-1, -1), still with a span of 1 by 1.
bool TAtSpiAdapter::AnswerTableCell(DBusMessage* call, uint32_t id, const std::string& member)
{
    if (member == "GetRowColumnSpan") {
        const std::pair<int, int> place = CellPlace(id);
        const int row = place.first, column = place.second;
        Reply(call, [&](TDBusWriter& w) { w.Int32(row).Int32(column).Int32(1).Int32(1); });
    } else if (member == "GetRowHeaderCells" || member == "GetColumnHeaderCells") {
        // An empty array still carries its element type in D-Bus, here a bus name with an object
        // path, so the signature has to be given even though nothing is written inside.
        Reply(call, [](TDBusWriter& w) { w.Container(DBUS_TYPE_ARRAY, "(so)", [](TDBusWriter&) {}); });
    } else {
        return false;
    }
    return true;
}

// Works for a node with children in general, not just a table. Queries read the snapshot;
// SelectChild is the one member here that runs program code and then takes the tree again through
// Acted.
bool TAtSpiAdapter::AnswerSelection(DBusMessage* call, uint32_t id, const std::string& member)
{
    const TDBusLibrary& dbus = m_bus->Library();
    const auto& children = m_snapshot.Children(id);
    TDBusReader args(dbus, call);
    if (member == "GetSelectedChild") {
        const int index = args.Int32().value_or(-1);
        const auto chosen = SelectedChildren(id);
        // The index counts among the chosen children, not among all of them. With one chosen
        // child, 0 finds it and 1 gives a reference to kNone.
        const bool exists = index >= 0 && static_cast<size_t>(index) < chosen.size();
        Reply(call, [&](TDBusWriter& w) {
            WriteReference(w, exists ? chosen[static_cast<size_t>(index)] : TAccessibleSnapshot::kNone);
        });
    } else if (member == "IsChildSelected" || member == "SelectChild") {
        const int index = args.Int32().value_or(-1);
        // Stays null for a missing, negative or too large index; both members then answer false
        // instead of failing.
        const TAccessibleNode* child = index >= 0 && static_cast<size_t>(index) < children.size()
            ? m_snapshot.Node(children[static_cast<size_t>(index)])
            : nullptr;
        // The query returns before Acted, so asking about a child neither runs the follow-up nor
        // refreshes the tree.
        if (member == "IsChildSelected") {
            const bool chosen = child && child->Has(TAccessibleState::Selected);
            Reply(call, [&](TDBusWriter& w) { w.Bool(chosen); });
            return true;
        }
        // Choosing is what the child's own "select" does: the program's handler runs.
        bool done = false;
        // The child must be marked Selectable and offer a "select" action that can be invoked. The
        // first such action runs and the search stops, even if it reports failure; with none, done
        // stays false.
        if (child && child->Has(TAccessibleState::Selectable))
            for (const TAccessibleAction& action : child->Actions)
                if (action.Name == "select" && action.Invoke) {
                    done = action.Invoke();
                    break;
                }
        // The reply is made before Acted takes a new snapshot. Pointers and references into the
        // old one, such as child and children, should not be used after that call.
        Reply(call, [&](TDBusWriter& w) { w.Bool(done); });
        Acted(done);
    } else if (member == "DeselectSelectedChild" || member == "DeselectChild" || member == "SelectAll"
        || member == "ClearSelection") {
        // A colour once chosen stays chosen until another is: nothing can be unchosen.
        Reply(call, [](TDBusWriter& w) { w.Bool(false); });
    } else {
        return false;
    }
    return true;
}

} // namespace vorn
