/*
 * Wraps libdbus's message iterators for writing and reading arguments. The writer's typed methods
 * go through Basic() and return the writer, so that calls chain; Container() hands a nested writer
 * to a callback. The reader's typed getters go through Take(), which moves on only after a match,
 * and Enter() gives a separate reader for a container's contents. Neither holds a reference to the
 * message, which must outlive them.
 */
#include <vorn/toolkit/dbus/DBusMessage.h>

#include <vorn/toolkit/text/Utf8.h>

namespace vorn {

TDBusWriter::TDBusWriter(const TDBusLibrary& dbus, DBusMessage* message)
    : m_dbus(dbus)
{
    m_dbus.dbus_message_iter_init_append(message, &m_iter);
}

TDBusWriter& TDBusWriter::Basic(int type, const void* value)
{
    // Fails only when memory runs out; the message then goes out short, which its reader refuses.
    m_dbus.dbus_message_iter_append_basic(&m_iter, type, value);
    return *this;
}

TDBusWriter& TDBusWriter::String(const std::string& value)
{
    // libdbus aborts the process on a string that is not UTF-8: names come from captions and
    // typed text, so anything malformed is repaired first.
    const std::string valid = ToUtf8(FromUtf8(value));
    const char* text = valid.c_str();
    // libdbus wants the address of the value, which for a string is the address of the pointer.
    return Basic(DBUS_TYPE_STRING, &text);
}

TDBusWriter& TDBusWriter::ObjectPath(const std::string& value)
{
    // Not repaired as String() does: the caller must pass a valid object path.
    const char* path = value.c_str();
    return Basic(DBUS_TYPE_OBJECT_PATH, &path);
}

TDBusWriter& TDBusWriter::Int32(int32_t value)
{
    const dbus_int32_t v = value;
    return Basic(DBUS_TYPE_INT32, &v);
}

TDBusWriter& TDBusWriter::UInt32(uint32_t value)
{
    const dbus_uint32_t v = value;
    return Basic(DBUS_TYPE_UINT32, &v);
}

TDBusWriter& TDBusWriter::Int16(int16_t value)
{
    const dbus_int16_t v = value;
    return Basic(DBUS_TYPE_INT16, &v);
}

TDBusWriter& TDBusWriter::Bool(bool value)
{
    // dbus_bool_t is a 32-bit integer, so the address of a bool would not do.
    const dbus_bool_t v = value ? TRUE : FALSE;
    return Basic(DBUS_TYPE_BOOLEAN, &v);
}

TDBusWriter& TDBusWriter::Double(double value)
{
    return Basic(DBUS_TYPE_DOUBLE, &value);
}

TDBusWriter& TDBusWriter::Container(
    int type, const char* signature, const std::function<void(TDBusWriter&)>& fill)
{
    DBusMessageIter sub;
    if (!m_dbus.dbus_message_iter_open_container(&m_iter, type, signature, &sub))
        return *this;
    TDBusWriter inner(m_dbus, sub);
    fill(inner);
    // The nested writer works on a copy of sub, so the copy that moved on is the one to close.
    m_dbus.dbus_message_iter_close_container(&m_iter, &inner.m_iter);
    return *this;
}

TDBusWriter& TDBusWriter::Reference(const std::string& bus, const std::string& path)
{
    return Container(DBUS_TYPE_STRUCT, nullptr, [&](TDBusWriter& w) { w.String(bus).ObjectPath(path); });
}

TDBusReader::TDBusReader(const TDBusLibrary& dbus, DBusMessage* message)
    : m_dbus(dbus)
    , m_valid(message && dbus.dbus_message_iter_init(message, &m_iter))
{ }

int TDBusReader::Type() const
{
    return m_valid ? m_dbus.dbus_message_iter_get_arg_type(const_cast<DBusMessageIter*>(&m_iter))
                   : DBUS_TYPE_INVALID;
}

void TDBusReader::Skip()
{
    // At the last argument this turns m_valid false, and Type() reports DBUS_TYPE_INVALID from
    // then on.
    if (m_valid)
        m_valid = m_dbus.dbus_message_iter_next(&m_iter);
}

bool TDBusReader::Take(int type, void* value)
{
    // A mismatch leaves the position alone: Int32() on a string returns nothing, and String() can
    // still read it.
    if (Type() != type)
        return false;
    m_dbus.dbus_message_iter_get_basic(&m_iter, value);
    Skip();
    return true;
}

std::optional<std::string> TDBusReader::String()
{
    const char* text = nullptr;
    // Object paths are accepted as strings too. The text belongs to the message, so it is copied
    // out.
    if (Type() == DBUS_TYPE_OBJECT_PATH ? Take(DBUS_TYPE_OBJECT_PATH, &text) : Take(DBUS_TYPE_STRING, &text))
        return std::string(text ? text : "");
    return std::nullopt;
}

std::optional<int32_t> TDBusReader::Int32()
{
    dbus_int32_t v = 0;
    return Take(DBUS_TYPE_INT32, &v) ? std::optional<int32_t>(v) : std::nullopt;
}

std::optional<uint32_t> TDBusReader::UInt32()
{
    dbus_uint32_t v = 0;
    return Take(DBUS_TYPE_UINT32, &v) ? std::optional<uint32_t>(v) : std::nullopt;
}

std::optional<bool> TDBusReader::Bool()
{
    dbus_bool_t v = FALSE;
    return Take(DBUS_TYPE_BOOLEAN, &v) ? std::optional<bool>(v != FALSE) : std::nullopt;
}

std::optional<double> TDBusReader::Double()
{
    double v = 0;
    return Take(DBUS_TYPE_DOUBLE, &v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<TDBusReader> TDBusReader::Enter()
{
    const int type = Type();
    if (type != DBUS_TYPE_ARRAY && type != DBUS_TYPE_STRUCT && type != DBUS_TYPE_VARIANT
        && type != DBUS_TYPE_DICT_ENTRY)
        return std::nullopt;
    DBusMessageIter sub;
    m_dbus.dbus_message_iter_recurse(&m_iter, &sub);
    TDBusReader inner(m_dbus, sub);
    // An empty container still gives a reader, one whose Type() is invalid from the start; nullopt
    // means there was no container here.
    inner.m_valid = m_dbus.dbus_message_iter_get_arg_type(&sub) != DBUS_TYPE_INVALID;
    Skip();
    return inner;
}

} // namespace vorn
