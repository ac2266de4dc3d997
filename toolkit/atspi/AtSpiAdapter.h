#pragma once

#include <vorn/toolkit/access/AccessibleSnapshot.h>
#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/dbus/DBusConnection.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class TDBusWriter;

/// Serves the accessibility tree on the accessibility bus the way screen readers on Linux expect
/// it: the application embeds itself in the desktop's registry, answers for every node (its
/// object path is its id), and reports changes as events.
class TAtSpiAdapter {
public:
    /// Builds the tree: the application node, its windows as children.
    using TTreeSource = std::function<TAccessibleNode()>;

    TAtSpiAdapter(std::unique_ptr<TDBusConnection> bus, TTreeSource source);
    ~TAtSpiAdapter();
    TAtSpiAdapter(const TAtSpiAdapter&) = delete;
    TAtSpiAdapter& operator=(const TAtSpiAdapter&) = delete;

    /// Takes a new snapshot of the tree and sends an event for each change.
    void Refresh();
    /// Tells the desktop's registry of a key before the program acts on it, and waits briefly for
    /// the answer: true when a listener (a screen reader's command) consumed the key.
    bool NotifyKey(const TBackendEvent& key);
    /// Runs after an action a client invoked, before the tree is taken again.
    std::function<void()> AfterAction;
    TDBusConnection& Bus() { return *m_bus; }

private:
    bool Handle(DBusMessage* call);
    bool Answer(DBusMessage* call, uint32_t id, const std::string& iface, const std::string& member);
    bool AnswerAccessible(DBusMessage* call, uint32_t id, const std::string& member);
    bool AnswerComponent(DBusMessage* call, uint32_t id, const std::string& member);
    bool AnswerAction(DBusMessage* call, uint32_t id, const std::string& member);
    bool AnswerText(DBusMessage* call, uint32_t id, const std::string& member);
    bool AnswerEditableText(DBusMessage* call, uint32_t id, const std::string& member);
    /// After a client changed something: the program's own follow-up, then the events.
    void Acted(bool done);
    bool AnswerTable(DBusMessage* call, uint32_t id, const std::string& member);
    bool AnswerTableCell(DBusMessage* call, uint32_t id, const std::string& member);
    bool AnswerSelection(DBusMessage* call, uint32_t id, const std::string& member);
    /// The table a cell lies in (its parent, when that is a table), or kNone.
    uint32_t TableOf(uint32_t id) const;
    /// A cell's row and column; (-1, -1) for a node that is no cell.
    std::pair<int, int> CellPlace(uint32_t id) const;
    /// The children of a node that are chosen, in order.
    std::vector<uint32_t> SelectedChildren(uint32_t id) const;
    bool AnswerApplication(DBusMessage* call, uint32_t id, const std::string& member);
    bool AnswerProperties(DBusMessage* call, uint32_t id, const std::string& member);
    /// Writes one property's value; false when the node has no such property.
    bool WriteProperty(TDBusWriter& w, uint32_t id, const std::string& iface, const std::string& name);
    std::vector<std::string> Interfaces(uint32_t id) const;
    void Reply(DBusMessage* call, const std::function<void(TDBusWriter&)>& fill);
    void ReplyError(DBusMessage* call, const char* name, const std::string& text);
    void WriteReference(TDBusWriter& w, uint32_t id);
    std::string PathOf(uint32_t id) const;
    uint32_t IdOfPath(const std::string& path) const;
    /// The extents of a node in the given AT-SPI coordinate type (screen, window, parent).
    TRect ExtentsIn(uint32_t id, uint32_t coordType) const;
    void Emit(const TAccessibleChange& change);
    void Activated(uint32_t window);

    std::unique_ptr<TDBusConnection> m_bus;
    TTreeSource m_source;
    TAccessibleSnapshot m_snapshot;
    std::string m_registry = "org.a11y.atspi.Registry";
    std::string m_desktopPath = "/org/a11y/atspi/accessible/root";
    int32_t m_applicationId = 0;
};

} // namespace vorn
