/*
 * Speaks the AT-SPI protocol for the application: it answers clients' calls about the tree and
 * sends signals when the tree changes. Calls enter at Handle, which turns the object path into a
 * snapshot id, and Answer passes them to the function for the interface the node offers. Refresh
 * takes a new tree and hands the differences to Emit. Both directions read the same snapshot, so
 * node references hold just until the next Update. The constructor takes the first snapshot before
 * serving, then registers with the desktop.
 */
#include <vorn/toolkit/atspi/AtSpiAdapter.h>

#include <vorn/toolkit/dbus/DBusMessage.h>
#include <vorn/toolkit/text/Utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

namespace vorn {

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kEditableText = "org.a11y.atspi.EditableText";
constexpr const char* kTable = "org.a11y.atspi.Table";
constexpr const char* kTableCell = "org.a11y.atspi.TableCell";
constexpr const char* kSelection = "org.a11y.atspi.Selection";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// A node's id follows the slash in decimal; the root has a word of its own, so PathOf and IdOfPath
// treat it apart.
constexpr const char* kPathPrefix = "/org/a11y/atspi/accessible/";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
// Stands for no object, written together with an empty bus name by WriteReference.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kEventObject = "org.a11y.atspi.Event.Object";

// The protocol's numbers for our roles, in TAccessibleRole's order.
constexpr std::array<uint32_t, 12> kRoleNumbers { 75, 23, 39, 29, 79, 7, 43, 62, 27, 55, 56, 32 };

// One row serves both GetState and the StateChanged event. The table is indexed by the state's
// value, and its size follows the enum: a state added without a row would still compile, with bit
// 0 and a null event name.
struct TStateMapping {
    uint32_t Number; // the bit in the protocol's state set
    const char* Event; // the detail of its state-changed event
};
// In TAccessibleState's order; Enabled is reported as both enabled and sensitive.
constexpr std::array<TStateMapping, static_cast<size_t>(TAccessibleState::Count)> kStates { {
    { 8, "enabled" },
    { 30, "visible" },
    { 25, "showing" },
    { 11, "focusable" },
    { 12, "focused" },
    { 41, "checkable" },
    { 4, "checked" },
    { 20, "pressed" },
    { 7, "editable" },
    { 26, "single-line" },
    { 22, "selectable" },
    { 1, "active" },
    { 23, "selected" },
} };
// Has no state of its own in the toolkit and so no row above; GetState and Emit add it wherever
// Enabled is told.
constexpr uint32_t kSensitive = 24;

constexpr uint32_t kRelationLabelFor = 1, kRelationLabelledBy = 2;
constexpr uint32_t kLayerWidget = 3, kLayerWindow = 7;
// ExtentsIn takes any other coordinate type as relative to the node's parent.
constexpr uint32_t kCoordScreen = 0, kCoordWindow = 1;
constexpr uint32_t kKeyPressed = 0, kKeyReleased = 1;
// How long a key waits for the screen reader's word on it: a reader answers at once, and one
// that hangs must not take the keyboard with it.
constexpr int kKeyTimeoutMs = 1000;

} // namespace

TAtSpiAdapter::TAtSpiAdapter(std::unique_ptr<TDBusConnection> bus, TTreeSource source)
    : m_bus(std::move(bus))
    , m_source(std::move(source))
{
    // Taken before Serve, so the first call already finds a tree. The first Update reports no
    // changes, so its result is not needed.
    m_snapshot.Update(m_source());
    m_bus->Serve("/org/a11y/atspi", [this](DBusMessage* call) { return Handle(call); });
    // A window active before we came is announced as if it had just become so.
    for (const uint32_t window : m_snapshot.Children(TAccessibleSnapshot::kRoot))
        if (m_snapshot.Node(window)->Has(TAccessibleState::Active))
            Activated(window);
    // Embedding puts the application among the desktop's children, where clients look for it.
    const TDBusLibrary& dbus = m_bus->Library();
    DBusMessage* embed
        = dbus.dbus_message_new_method_call(m_registry.c_str(), kRootPath, "org.a11y.atspi.Socket", "Embed");
    if (!embed)
        return;
    // Hands over our own root as a bus name and path, the pair the desktop needs to reach us.
    TDBusWriter(dbus, embed).Reference(m_bus->UniqueName(), kRootPath);
    m_bus->Call(embed, [this](DBusMessage* reply) {
        if (!reply)
            return;
        TDBusReader r(m_bus->Library(), reply);
        // The answer is the desktop's reference. Its name becomes the target of NotifyKey, and
        // name and path together are given as the root's parent.
        if (auto desktop = r.Enter()) {
            const auto name = desktop->String(), path = desktop->String();
            // Both are replaced or neither, so the pair never mixes an old name with a new path.
            if (name && path) {
                m_registry = *name;
                m_desktopPath = *path;
            }
        }
    });
}

TAtSpiAdapter::~TAtSpiAdapter() = default;

void TAtSpiAdapter::Refresh()
{
    // Update has replaced the tree before the first change is emitted, so Emit reads names and
    // extents from the new one.
    for (const TAccessibleChange& change : m_snapshot.Update(m_source()))
        Emit(change);
}

// Blocks until the registry has answered or the timeout has run out. True means a client consumed
// the key; a failed call or a missing answer gives false, so the key is not lost.
bool TAtSpiAdapter::NotifyKey(const TBackendEvent& key)
{
    const TDBusLibrary& dbus = m_bus->Library();
    DBusMessage* call = dbus.dbus_message_new_method_call(m_registry.c_str(),
        "/org/a11y/atspi/registry/deviceeventcontroller", "org.a11y.atspi.DeviceEventController",
        "NotifyListenersSync");
    if (!call)
        return false;
    // True when the key's text is exactly one character: "a" and "é" count, although the second
    // takes two bytes in UTF-8, while an empty text or a name such as "Tab" does not.
    const bool typed = key.KeyString.size() > 0 && FromUtf8(key.KeyString).size() == 1;
    // (uiiiisb), as the registry reads it: every number signed but the kind.
    TDBusWriter(dbus, call).Container(DBUS_TYPE_STRUCT, nullptr, [&](TDBusWriter& s) {
        s.UInt32(key.Kind == TEventKind::KeyUp ? kKeyReleased : kKeyPressed)
            .Int32(static_cast<int32_t>(key.KeySym))
            .Int32(static_cast<int32_t>(key.KeyCode))
            .Int32(static_cast<int32_t>(key.KeyState))
            .Int32(static_cast<int32_t>(key.KeyTime))
            .String(key.KeyString)
            .Bool(typed);
    });
    DBusMessage* reply = m_bus->CallAndWait(call, kKeyTimeoutMs);
    if (!reply)
        return false;
    const bool consumed = TDBusReader(dbus, reply).Bool().value_or(false);
    // A reply we waited for is ours to release, and the answer has to be read out of it before
    // that.
    dbus.dbus_message_unref(reply);
    return consumed;
}

std::string TAtSpiAdapter::PathOf(uint32_t id) const
{
    // Id 0 gives the root path, id 7 gives "/org/a11y/atspi/accessible/7".
    return id == TAccessibleSnapshot::kRoot ? kRootPath : kPathPrefix + std::to_string(id);
}

uint32_t TAtSpiAdapter::IdOfPath(const std::string& path) const
{
    if (path == kRootPath)
        return TAccessibleSnapshot::kRoot;
    const std::string_view prefix = kPathPrefix;
    // At least one character has to follow the prefix.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
        return TAccessibleSnapshot::kNone;
    uint32_t id = 0;
    const char* first = path.data() + prefix.size();
    const char* last = path.data() + path.size();
    const auto [end, error] = std::from_chars(first, last, id);
    // The whole rest must be a number: "12x" stops at the x and is refused, and a number too large
    // for 32 bits reports an error. A well-formed id still has to be in the current snapshot, so
    // paths of removed nodes are unknown.
    if (error != std::errc() || end != last || !m_snapshot.Has(id))
        return TAccessibleSnapshot::kNone;
    return id;
}

void TAtSpiAdapter::WriteReference(TDBusWriter& w, uint32_t id)
{
    if (id == TAccessibleSnapshot::kNone)
        w.Reference("", kNullPath);
    else
        w.Reference(m_bus->UniqueName(), PathOf(id));
}

void TAtSpiAdapter::Reply(DBusMessage* call, const std::function<void(TDBusWriter&)>& fill)
{
    const TDBusLibrary& dbus = m_bus->Library();
    // A caller may ask for no reply, and then `fill` does not run at all. Work with an effect,
    // such as invoking an action, therefore has to be done before Reply and not inside `fill`.
    if (dbus.dbus_message_get_no_reply(call))
        return;
    DBusMessage* reply = dbus.dbus_message_new_method_return(call);
    if (!reply)
        return;
    TDBusWriter w(dbus, reply);
    fill(w);
    m_bus->Send(reply);
}

void TAtSpiAdapter::ReplyError(DBusMessage* call, const char* name, const std::string& text)
{
    const TDBusLibrary& dbus = m_bus->Library();
    if (!dbus.dbus_message_get_no_reply(call))
        m_bus->Send(dbus.dbus_message_new_error(call, name, text.c_str()));
}

// True means the call was dealt with, be it by an error; false means no function here knows the
// method.
bool TAtSpiAdapter::Handle(DBusMessage* call)
{
    const TDBusLibrary& dbus = m_bus->Library();
    const char* path = dbus.dbus_message_get_path(call);
    const char* iface = dbus.dbus_message_get_interface(call);
    const char* member = dbus.dbus_message_get_member(call);
    // D-Bus lets a call leave out its interface, so just the path and the member are required.
    if (!path || !member)
        return false;
    if (std::string_view(path) == "/org/a11y/atspi/cache" && std::string_view(member) == "GetItems") {
        // Nothing is handed over for clients to cache: they ask for what they need, so nothing they
        // hold can go stale.
        Reply(call, [](TDBusWriter& w) {
            // Even an empty array has to carry the type of its elements, or the reply would not
            // have the signature clients expect.
            w.Container(DBUS_TYPE_ARRAY, "((so)(so)(so)iiassusau)", [](TDBusWriter&) {});
        });
        return true;
    }
    const uint32_t id = IdOfPath(path);
    if (id == TAccessibleSnapshot::kNone) {
        ReplyError(call, DBUS_ERROR_UNKNOWN_OBJECT, std::string("no accessible object at ") + path);
        return true;
    }
    // A missing interface becomes "", which Answer takes as matching whichever interface has the
    // method.
    return Answer(call, id, iface ? iface : "", member);
}

bool TAtSpiAdapter::Answer(
    DBusMessage* call, uint32_t id, const std::string& iface, const std::string& member)
{
    // Properties come first because Interfaces does not list that interface; WriteProperty checks
    // whether the node offers the one asked about.
    if (iface == kProperties)
        return AnswerProperties(call, id, member);
    const auto offers = Interfaces(id);
    // The node must offer the interface, and the caller must have named it or named none.
    const auto offered = [&](const char* name) {
        return (iface.empty() || iface == name)
            && std::find(offers.begin(), offers.end(), name) != offers.end();
    };
    // The first function that knows the method ends the chain. GetExtents sent without an
    // interface is declined by AnswerAccessible and taken by AnswerComponent; sent with the Text
    // interface it does not reach AnswerComponent at all.
    return (offered(kAccessible) && AnswerAccessible(call, id, member))
        || (offered(kComponent) && AnswerComponent(call, id, member))
        || (offered(kAction) && AnswerAction(call, id, member))
        || (offered(kText) && AnswerText(call, id, member))
        || (offered(kEditableText) && AnswerEditableText(call, id, member))
        || (offered(kTable) && AnswerTable(call, id, member))
        || (offered(kTableCell) && AnswerTableCell(call, id, member))
        || (offered(kSelection) && AnswerSelection(call, id, member))
        || (offered(kApplication) && AnswerApplication(call, id, member));
}

std::vector<std::string> TAtSpiAdapter::Interfaces(uint32_t id) const
{
    // The root has no place on screen, so it offers no Component.
    if (id == TAccessibleSnapshot::kRoot)
        return { kAccessible, kApplication };
    std::vector<std::string> list { kAccessible, kComponent };
    // The id has to be in the snapshot, as Node gives null for others. IdOfPath sees to that for
    // ids that come from clients.
    const TAccessibleNode& node = *m_snapshot.Node(id);
    if (!node.Actions.empty())
        list.emplace_back(kAction);
    if (node.HasText())
        list.emplace_back(kText);
    if (node.HasText() && node.Editing)
        list.emplace_back(kEditableText);
    if (node.Role == TAccessibleRole::Table)
        list.emplace_back(kTable);
    // Whether a node is a cell depends on TableOf finding a table for it, not on its own role.
    if (TableOf(id) != TAccessibleSnapshot::kNone)
        list.emplace_back(kTableCell);
    if (node.SelectsChildren)
        list.emplace_back(kSelection);
    return list;
}

bool TAtSpiAdapter::AnswerAccessible(DBusMessage* call, uint32_t id, const std::string& member)
{
    const TDBusLibrary& dbus = m_bus->Library();
    const TAccessibleNode& node = *m_snapshot.Node(id);
    const auto& children = m_snapshot.Children(id);
    if (member == "GetChildAtIndex") {
        // A missing or mistyped argument becomes -1 and is refused like any other index out of
        // range.
        const auto index = TDBusReader(dbus, call).Int32().value_or(-1);
        if (index < 0 || static_cast<size_t>(index) >= children.size()) {
            ReplyError(call, DBUS_ERROR_INVALID_ARGS, "no child at index " + std::to_string(index));
            // The method was recognised, so this is true even though the answer is an error; false
            // would let Answer try the other interfaces as well.
            return true;
        }
        Reply(call, [&](TDBusWriter& w) { WriteReference(w, children[static_cast<size_t>(index)]); });
    } else if (member == "GetChildren") {
        Reply(call, [&](TDBusWriter& w) {
            w.Container(DBUS_TYPE_ARRAY, "(so)", [&](TDBusWriter& a) {
                for (const uint32_t child : children)
                    WriteReference(a, child);
            });
        });
    } else if (member == "GetIndexInParent") {
        Reply(call, [&](TDBusWriter& w) { w.Int32(m_snapshot.IndexInParent(id)); });
    } else if (member == "GetRelationSet") {
        const auto labels = m_snapshot.LabelsOf(id);
        // LabelFor holds the labelled control's source, which IdOf turns into an id, or kNone when
        // that control is not in the tree.
        const uint32_t target = node.LabelFor ? m_snapshot.IdOf(node.LabelFor) : TAccessibleSnapshot::kNone;
        Reply(call, [&](TDBusWriter& w) {
            w.Container(DBUS_TYPE_ARRAY, "(ua(so))", [&](TDBusWriter& a) {
                const auto relation = [&](uint32_t type, const std::vector<uint32_t>& others) {
                    a.Container(DBUS_TYPE_STRUCT, nullptr, [&](TDBusWriter& s) {
                        s.UInt32(type).Container(DBUS_TYPE_ARRAY, "(so)", [&](TDBusWriter& list) {
                            for (const uint32_t other : others)
                                WriteReference(list, other);
                        });
                    });
                };
                // A relation without targets is left out, so a node that has neither kind answers
                // with an empty array.
                if (!labels.empty())
                    relation(kRelationLabelledBy, labels);
                if (target != TAccessibleSnapshot::kNone)
                    relation(kRelationLabelFor, { target });
            });
        });
    } else if (member == "GetRole") {
        Reply(call, [&](TDBusWriter& w) { w.UInt32(kRoleNumbers.at(static_cast<size_t>(node.Role))); });
    } else if (member == "GetRoleName" || member == "GetLocalizedRoleName") {
        Reply(call, [&](TDBusWriter& w) { w.String(AccessibleRoleName(node.Role)); });
    } else if (member == "GetState") {
        std::array<uint32_t, 2> words {};
        // The state set travels as two 32-bit words. Checkable is 41: 41 / 32 picks word 1 and 41
        // % 32 bit 9, so words[1] gains 0x200. Enabled is 8 and sets 0x100 in words[0].
        const auto set = [&](uint32_t bit) { words.at(bit / 32) |= 1u << (bit % 32); };
        for (size_t s = 0; s < kStates.size(); ++s)
            if (node.Has(static_cast<TAccessibleState>(s)))
                set(kStates[s].Number);
        if (node.Has(TAccessibleState::Enabled))
            set(kSensitive);
        Reply(call, [&](TDBusWriter& w) {
            w.Container(DBUS_TYPE_ARRAY, "u", [&](TDBusWriter& a) { a.UInt32(words[0]).UInt32(words[1]); });
        });
    } else if (member == "GetAttributes") {
        Reply(call, [&](TDBusWriter& w) { w.Container(DBUS_TYPE_ARRAY, "{ss}", [](TDBusWriter&) {}); });
    } else if (member == "GetApplication") {
        Reply(call, [&](TDBusWriter& w) { WriteReference(w, TAccessibleSnapshot::kRoot); });
    } else if (member == "GetInterfaces") {
        Reply(call, [&](TDBusWriter& w) {
            w.Container(DBUS_TYPE_ARRAY, "s", [&](TDBusWriter& a) {
                for (const std::string& name : Interfaces(id))
                    a.String(name);
            });
        });
    } else {
        // Tells Answer to go on to the next interface.
        return false;
    }
    return true;
}

TRect TAtSpiAdapter::ExtentsIn(uint32_t id, uint32_t coordType) const
{
    const TRect screen = m_snapshot.Node(id)->Extents;
    if (coordType == kCoordScreen)
        return screen;
    // The window a node lies in is its ancestor just below the application.
    uint32_t reference = m_snapshot.Parent(id);
    // Climbs until the next step would be the root. For node 7 in panel 4 in window 2 the
    // reference becomes 7, then 4, then 2. A window ends with itself and so lies at 0, 0 in its
    // own coordinates.
    if (coordType == kCoordWindow)
        for (uint32_t up = id; up != TAccessibleSnapshot::kNone && up != TAccessibleSnapshot::kRoot;
             up = m_snapshot.Parent(up))
            reference = up;
    // The root carries no extents to measure from, so a window asked for its place in its parent
    // answers in screen coordinates.
    if (reference == TAccessibleSnapshot::kNone || reference == TAccessibleSnapshot::kRoot)
        return screen;
    const TRect origin = m_snapshot.Node(reference)->Extents;
    // A control at 130, 90 on screen in a window at 100, 50 comes out at 30, 40.
    return screen.Offset(-origin.Left, -origin.Top);
}

bool TAtSpiAdapter::AnswerComponent(DBusMessage* call, uint32_t id, const std::string& member)
{
    const TDBusLibrary& dbus = m_bus->Library();
    const TAccessibleNode& node = *m_snapshot.Node(id);
    TDBusReader args(dbus, call);
    if (member == "GetExtents" || member == "GetPosition" || member == "GetSize") {
        // GetSize has no argument and falls back to the screen; its result is the same either way,
        // as ExtentsIn just moves the rectangle.
        const TRect r = ExtentsIn(id, args.UInt32().value_or(kCoordScreen));
        Reply(call, [&](TDBusWriter& w) {
            if (member == "GetExtents")
                w.Container(DBUS_TYPE_STRUCT, nullptr,
                    [&](TDBusWriter& s) { s.Int32(r.Left).Int32(r.Top).Int32(r.Width()).Int32(r.Height()); });
            else if (member == "GetPosition")
                w.Int32(r.Left).Int32(r.Top);
            else
                w.Int32(r.Width()).Int32(r.Height());
        });
    } else if (member == "Contains" || member == "GetAccessibleAtPoint") {
        // The reads have to stay in this order, x, y and then the coordinate type, as the reader
        // moves on with each one.
        const int x = args.Int32().value_or(0), y = args.Int32().value_or(0);
        const uint32_t coordType = args.UInt32().value_or(kCoordScreen);
        if (member == "Contains") {
            const bool inside = ExtentsIn(id, coordType).Contains(x, y);
            Reply(call, [&](TDBusWriter& w) { w.Bool(inside); });
            return true;
        }
        // The topmost showing child there: later children lie above earlier ones.
        uint32_t hit = TAccessibleSnapshot::kNone;
        // The loop does not stop at the first hit, so the last matching child wins. Just direct
        // children are tried; a client goes deeper by asking the child it was given. No hit gives
        // the null reference.
        for (const uint32_t child : m_snapshot.Children(id))
            if (m_snapshot.Node(child)->Has(TAccessibleState::Showing)
                && ExtentsIn(child, coordType).Contains(x, y))
                hit = child;
        Reply(call, [&](TDBusWriter& w) { WriteReference(w, hit); });
    } else if (member == "GetLayer") {
        Reply(call, [&](TDBusWriter& w) {
            w.UInt32(node.Role == TAccessibleRole::Window ? kLayerWindow : kLayerWidget);
        });
    } else if (member == "GetMDIZOrder") {
        Reply(call, [&](TDBusWriter& w) { w.Int16(0); });
    } else if (member == "GetAlpha") {
        Reply(call, [&](TDBusWriter& w) { w.Double(1.0); });
    } else if (member == "GrabFocus") {
        // A node without a GrabFocus function answers false. The reply goes out before Acted runs.
        const bool done = node.GrabFocus && node.GrabFocus();
        Reply(call, [&](TDBusWriter& w) { w.Bool(done); });
        Acted(done);
    } else {
        return false;
    }
    return true;
}

bool TAtSpiAdapter::AnswerAction(DBusMessage* call, uint32_t id, const std::string& member)
{
    const TDBusLibrary& dbus = m_bus->Library();
    const TAccessibleNode& node = *m_snapshot.Node(id);
    // Takes no index, so it is answered before the index check the other methods share.
    if (member == "GetActions") {
        Reply(call, [&](TDBusWriter& w) {
            w.Container(DBUS_TYPE_ARRAY, "(sss)", [&](TDBusWriter& a) {
                for (const TAccessibleAction& action : node.Actions)
                    a.Container(DBUS_TYPE_STRUCT, nullptr,
                        [&](TDBusWriter& s) { s.String(action.Name).String(action.Description).String(""); });
            });
        });
        return true;
    }
    // Unknown methods leave before the argument is read, so a method of another interface is not
    // answered with an error about an action index.
    if (member != "GetName" && member != "GetLocalizedName" && member != "GetDescription"
        && member != "GetKeyBinding" && member != "DoAction")
        return false;
    const auto index = TDBusReader(dbus, call).Int32().value_or(-1);
    if (index < 0 || static_cast<size_t>(index) >= node.Actions.size()) {
        ReplyError(call, DBUS_ERROR_INVALID_ARGS, "no action " + std::to_string(index));
        return true;
    }
    const TAccessibleAction& action = node.Actions[static_cast<size_t>(index)];
    if (member == "DoAction") {
        // The action may change or free what the snapshot describes: it is taken again at once.
        const bool done = action.Invoke && action.Invoke();
        // From here on just `done` is used: `node` and `action` refer into the snapshot, whose
        // nodes last until the next Update.
        Reply(call, [&](TDBusWriter& w) { w.Bool(done); });
        Acted(done);
        return true;
    }
    // GetName and GetLocalizedName give the same text. The key binding is empty, as in the third
    // field of GetActions.
    Reply(call, [&](TDBusWriter& w) {
        w.String(member == "GetDescription" ? action.Description
                : member == "GetKeyBinding" ? ""
                                            : action.Name);
    });
    return true;
}

bool TAtSpiAdapter::AnswerApplication(DBusMessage* call, uint32_t, const std::string& member)
{
    if (member == "GetLocale") {
        const char* lang = std::getenv("LANG");
        std::string locale = lang && *lang ? lang : "C";
        // "de_DE.UTF-8" is cut at the dot to "de_DE"; without a dot find gives npos and the whole
        // text stays.
        locale = locale.substr(0, locale.find('.'));
        Reply(call, [&](TDBusWriter& w) { w.String(locale); });
    } else if (member == "GetApplicationBusAddress") {
        Reply(call, [&](TDBusWriter& w) { w.String(""); }); // no direct connections: the bus carries all
    } else {
        return false;
    }
    return true;
}

// Writes the property as a variant and returns true, or returns false having written nothing. Get
// relies on this to choose between sending its reply and sending an error.
bool TAtSpiAdapter::WriteProperty(
    TDBusWriter& w, uint32_t id, const std::string& iface, const std::string& name)
{
    const TAccessibleNode& node = *m_snapshot.Node(id);
    // Returns true so that each property can be written and reported in one return statement.
    const auto variant = [&](const char* signature, const std::function<void(TDBusWriter&)>& fill) {
        w.Container(DBUS_TYPE_VARIANT, signature, fill);
        return true;
    };
    const auto offers = Interfaces(id);
    // A property of an interface the node does not offer is unknown, so a node without text has no
    // CharacterCount, not one of 0.
    if (std::find(offers.begin(), offers.end(), iface) == offers.end())
        return false;
    if (iface == kAccessible) {
        if (name == "Name")
            return variant("s", [&](TDBusWriter& v) { v.String(node.Name); });
        if (name == "Description")
            return variant("s", [&](TDBusWriter& v) { v.String(node.Description); });
        if (name == "Parent") {
            const uint32_t parent = m_snapshot.Parent(id);
            return variant("(so)", [&](TDBusWriter& v) {
                if (parent == TAccessibleSnapshot::kNone)
                    v.Reference(m_registry, m_desktopPath); // the application's parent is the desktop
                else
                    WriteReference(v, parent);
            });
        }
        if (name == "ChildCount")
            return variant(
                "i", [&](TDBusWriter& v) { v.Int32(static_cast<int32_t>(m_snapshot.Children(id).size())); });
        if (name == "Locale")
            return variant("s", [&](TDBusWriter& v) { v.String(""); });
        if (name == "AccessibleId")
            return variant("s", [&](TDBusWriter& v) { v.String(""); });
        if (name == "HelpText")
            return variant("s", [&](TDBusWriter& v) { v.String(""); });
    } else if (iface == kAction && name == "NActions") {
        return variant("i", [&](TDBusWriter& v) { v.Int32(static_cast<int32_t>(node.Actions.size())); });
    } else if (iface == kText) {
        // Counted in characters, not bytes, to agree with the offsets told in the text signals.
        if (name == "CharacterCount")
            return variant(
                "i", [&](TDBusWriter& v) { v.Int32(static_cast<int32_t>(Utf8Length(node.TextNow()))); });
        if (name == "CaretOffset")
            return variant("i", [&](TDBusWriter& v) { v.Int32(node.Caret); });
    } else if (iface == kTable) {
        if (name == "NRows" || name == "NColumns")
            return variant("i", [&](TDBusWriter& v) { v.Int32(name == "NRows" ? node.Rows : node.Columns); });
        if (name == "NSelectedRows" || name == "NSelectedColumns")
            return variant("i", [&](TDBusWriter& v) { v.Int32(0); });
        // Tables here have neither, which the null reference says.
        if (name == "Caption" || name == "Summary")
            return variant("(so)", [&](TDBusWriter& v) { WriteReference(v, TAccessibleSnapshot::kNone); });
    } else if (iface == kTableCell) {
        const std::pair<int, int> place = CellPlace(id);
        const int row = place.first, column = place.second;
        // A cell covers exactly one row and one column.
        if (name == "RowSpan" || name == "ColumnSpan")
            return variant("i", [&](TDBusWriter& v) { v.Int32(1); });
        if (name == "Position")
            return variant("(ii)", [&](TDBusWriter& v) {
                v.Container(DBUS_TYPE_STRUCT, nullptr, [&](TDBusWriter& s) { s.Int32(row).Int32(column); });
            });
        if (name == "Table")
            return variant("(so)", [&](TDBusWriter& v) { WriteReference(v, TableOf(id)); });
    } else if (iface == kSelection && name == "NSelectedChildren") {
        return variant(
            "i", [&](TDBusWriter& v) { v.Int32(static_cast<int32_t>(SelectedChildren(id).size())); });
    } else if (iface == kApplication) {
        if (name == "ToolkitName")
            return variant("s", [&](TDBusWriter& v) { v.String("vorn"); });
        if (name == "Version")
            return variant("s", [&](TDBusWriter& v) { v.String(VORN_VERSION); });
        if (name == "AtspiVersion")
            return variant("s", [&](TDBusWriter& v) { v.String("2.1"); });
        if (name == "Id")
            return variant("i", [&](TDBusWriter& v) { v.Int32(m_applicationId); });
    }
    return false;
}

bool TAtSpiAdapter::AnswerProperties(DBusMessage* call, uint32_t id, const std::string& member)
{
    const TDBusLibrary& dbus = m_bus->Library();
    TDBusReader args(dbus, call);
    // Get, GetAll and Set each have the interface as their first argument, so it is read once for
    // all of them.
    const std::string iface = args.String().value_or("");
    if (member == "Get") {
        const std::string name = args.String().value_or("");
        // The value is written into a reply that is only sent when the property exists.
        DBusMessage* reply = dbus.dbus_message_new_method_return(call);
        // The call was recognised, so it counts as handled even when no reply could be made.
        if (!reply)
            return true;
        TDBusWriter w(dbus, reply);
        if (WriteProperty(w, id, iface, name)) {
            m_bus->Send(reply);
        } else {
            // This reply is never sent, so it has to be released here.
            dbus.dbus_message_unref(reply);
            ReplyError(call, DBUS_ERROR_UNKNOWN_PROPERTY, "no property " + iface + "." + name);
        }
        return true;
    }
    if (member == "GetAll") {
        // Lists shorter than seven are filled up with null pointers, which the loop below skips. A
        // property added to WriteProperty shows up in GetAll once it is listed here too.
        static const std::array<std::pair<const char*, std::array<const char*, 7>>, 7> kNames { {
            { kAccessible,
                { "Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "HelpText" } },
            { kAction, { "NActions" } },
            { kText, { "CharacterCount", "CaretOffset" } },
            { kTable, { "NRows", "NColumns", "NSelectedRows", "NSelectedColumns", "Caption", "Summary" } },
            { kTableCell, { "RowSpan", "ColumnSpan", "Position", "Table" } },
            { kSelection, { "NSelectedChildren" } },
            { kApplication, { "ToolkitName", "Version", "AtspiVersion", "Id" } },
        } };
        Reply(call, [&](TDBusWriter& w) {
            // An interface that is not in the list gives an empty dictionary, not an error.
            w.Container(DBUS_TYPE_ARRAY, "{sv}", [&](TDBusWriter& a) {
                for (const auto& [owner, names] : kNames) {
                    if (iface != owner)
                        continue;
                    for (const char* name : names)
                        if (name)
                            a.Container(DBUS_TYPE_DICT_ENTRY, nullptr, [&](TDBusWriter& e) {
                                e.String(name);
                                WriteProperty(e, id, iface, name);
                            });
                }
            });
        });
        return true;
    }
    // The arguments are read in order: the interface above, the property's name here and the value
    // in the variant that follows. The && chain reads the name just for a Set on the application's
    // interface.
    if (member == "Set" && iface == kApplication && args.String().value_or("") == "Id") {
        // The registry assigns this number. A value that is not a 32-bit integer leaves the old
        // one in place.
        if (auto value = args.Enter())
            m_applicationId = value->Int32().value_or(m_applicationId);
        Reply(call, [](TDBusWriter&) {});
        return true;
    }
    // Id is the one property that can be set; a Set of any other ends here as not handled.
    return false;
}

// A window that became active says so, and then which of its controls has the focus, as a
// reader announces the window and that control on arrival.
void TAtSpiAdapter::Activated(uint32_t window)
{
    const TDBusLibrary& dbus = m_bus->Library();
    const TAccessibleNode* node = m_snapshot.Node(window);
    if (!node)
        return;
    // The path is worked out for each signal, as one goes out from the window and the others from
    // the focused control.
    const auto send = [&](uint32_t id, const char* iface, const char* member, const char* detail, int on,
                          const char* signature, const std::function<void(TDBusWriter&)>& data) {
        DBusMessage* message = dbus.dbus_message_new_signal(PathOf(id).c_str(), iface, member);
        if (!message)
            return;
        TDBusWriter w(dbus, message);
        w.String(detail).Int32(on).Int32(0).Container(DBUS_TYPE_VARIANT, signature, data);
        w.Container(DBUS_TYPE_ARRAY, "{sv}", [](TDBusWriter&) {});
        m_bus->Send(message);
    };
    send(window, "org.a11y.atspi.Event.Window", "Activate", "", 0, "s",
        [&](TDBusWriter& v) { v.String(node->Name); });
    // Climbs from the focused node to the window that holds it. With the focus on 7 in panel 4 in
    // window 2, `up` stops at 2. If nothing has the focus it is kNone from the start and the climb
    // ends at once.
    uint32_t focused = m_snapshot.Focused();
    uint32_t up = focused;
    while (up != TAccessibleSnapshot::kNone && m_snapshot.Parent(up) != TAccessibleSnapshot::kRoot)
        up = m_snapshot.Parent(up);
    // The focus may lie in another window, which is then not told as part of this one's arrival.
    if (focused == TAccessibleSnapshot::kNone || up != window)
        return;
    // The focus is told in two forms, as a state change and as a Focus event, so a client that
    // listens for either one hears it.
    send(focused, kEventObject, "StateChanged", "focused", 1, "i", [](TDBusWriter& v) { v.Int32(0); });
    send(focused, "org.a11y.atspi.Event.Focus", "Focus", "", 0, "i", [](TDBusWriter& v) { v.Int32(0); });
}

void TAtSpiAdapter::Emit(const TAccessibleChange& change)
{
    using K = TAccessibleChange::TKind;
    const TDBusLibrary& dbus = m_bus->Library();
    const TAccessibleNode* node = m_snapshot.Node(change.Id);
    // A node that is no longer in the snapshot has no state left to tell. For a removed child, Id
    // is the parent, so that change still gets through.
    if (!node)
        return;
    const std::string path = PathOf(change.Id);
    const auto signal = [&](const char* iface, const char* member, const std::string& detail, int detail1,
                            int detail2, const char* dataSignature,
                            const std::function<void(TDBusWriter&)>& data) {
        DBusMessage* message = dbus.dbus_message_new_signal(path.c_str(), iface, member);
        if (!message)
            return;
        TDBusWriter w(dbus, message);
        // The body of an event has a fixed shape: a detail text, two numbers, a variant and a
        // dictionary, which stays empty here. What the numbers and the variant mean depends on the
        // event.
        w.String(detail).Int32(detail1).Int32(detail2).Container(DBUS_TYPE_VARIANT, dataSignature, data);
        w.Container(DBUS_TYPE_ARRAY, "{sv}", [](TDBusWriter&) {});
        m_bus->Send(message);
    };
    // The variant cannot be left out of the body, so events without a value carry a 0.
    const auto none = [](TDBusWriter& v) { v.Int32(0); };
    switch (change.Kind) {
    case K::State:
        // On goes out as the first number, 1 for set and 0 for cleared.
        signal(kEventObject, "StateChanged", kStates.at(static_cast<size_t>(change.State)).Event, change.On,
            0, "i", none);
        // Keeps the signals in step with GetState, where Enabled sets both bits as well.
        if (change.State == TAccessibleState::Enabled)
            signal(kEventObject, "StateChanged", "sensitive", change.On, 0, "i", none);
        // Just windows get Activate and Deactivate; the Active state of any other role is told by
        // the state change alone.
        if (change.State == TAccessibleState::Active && node->Role == TAccessibleRole::Window) {
            if (change.On)
                Activated(change.Id);
            else
                signal("org.a11y.atspi.Event.Window", "Deactivate", "", 0, 0, "s",
                    [&](TDBusWriter& v) { v.String(node->Name); });
        }
        break;
    case K::Bounds: {
        // Extents are screen coordinates, sent as left, top, width and height.
        const TRect r = node->Extents;
        signal(kEventObject, "BoundsChanged", "", 0, 0, "(iiii)", [&](TDBusWriter& v) {
            v.Container(DBUS_TYPE_STRUCT, nullptr,
                [&](TDBusWriter& s) { s.Int32(r.Left).Int32(r.Top).Int32(r.Width()).Int32(r.Height()); });
        });
        break;
    }
    case K::ChildAdded:
    case K::ChildRemoved: {
        // A removed child's id is gone from the snapshot; its reference is still its path.
        const std::string child = PathOf(change.Child);
        // The index is passed on as the change gives it: the new position for an added child, the
        // former one for a removed child.
        signal(kEventObject, "ChildrenChanged", change.Kind == K::ChildAdded ? "add" : "remove", change.Index,
            0, "(so)", [&](TDBusWriter& v) { v.Reference(m_bus->UniqueName(), child); });
        break;
    }
    case K::Name:
    case K::Description: {
        const bool name = change.Kind == K::Name;
        signal(kEventObject, "PropertyChange", name ? "accessible-name" : "accessible-description", 0, 0, "s",
            [&](TDBusWriter& v) { v.String(name ? node->Name : node->Description); });
        break;
    }
    case K::Text: {
        // An empty part sends nothing, so plain typing gives one insert and no delete.
        const auto told = [&](const char* detail, const std::string& part) {
            if (!part.empty())
                signal(kEventObject, "TextChanged", detail, change.Index, static_cast<int>(Utf8Length(part)),
                    "s", [&](TDBusWriter& v) { v.String(part); });
        };
        // The delete has to come first, as both parts use the same index. For "cat" becoming "cut"
        // the index is 1: one character "a" goes at 1, then one character "u" comes at 1. A client
        // that applies them in this order ends up with the new text.
        told("delete", change.Removed);
        told("insert", change.Inserted);
        break;
    }
    case K::Caret:
        signal(kEventObject, "TextCaretMoved", "", change.Index, 0, "i", none);
        break;
    // The signal does not say what is selected; a client that wants the range has to ask for it.
    case K::Selection:
        signal(kEventObject, "TextSelectionChanged", "", 0, 0, "i", none);
        break;
    case K::Focus:
        signal("org.a11y.atspi.Event.Focus", "Focus", "", 0, 0, "i", none);
        break;
    // No names travel with it, so a client has to read the children again.
    case K::VisibleData:
        signal(kEventObject, "VisibleDataChanged", "", 0, 0, "i", none);
        break;
    case K::ChildSelection:
        signal(kEventObject, "SelectionChanged", "", 0, 0, "i", none);
        break;
    // Sent from the container, with the cell as the value: clients follow the cell while the
    // container is the node that signals.
    case K::ActiveDescendant: {
        const uint32_t child = change.Child;
        signal(kEventObject, "ActiveDescendantChanged", "", change.Index, 0, "(so)",
            [&](TDBusWriter& v) { WriteReference(v, child); });
        break;
    }
    }
}

} // namespace vorn
