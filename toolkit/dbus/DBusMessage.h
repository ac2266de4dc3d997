#pragma once

#include <vorn/toolkit/dbus/DBusLibrary.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

/// Appends arguments to a message, containers through a callback that fills them.
class TDBusWriter {
public:
    TDBusWriter(const TDBusLibrary& dbus, DBusMessage* message);

    TDBusWriter& String(const std::string& value);
    TDBusWriter& ObjectPath(const std::string& value);
    TDBusWriter& Int32(int32_t value);
    TDBusWriter& UInt32(uint32_t value);
    TDBusWriter& Int16(int16_t value);
    TDBusWriter& Bool(bool value);
    TDBusWriter& Double(double value);
    /// A container of `type` (DBUS_TYPE_STRUCT, _ARRAY, _VARIANT, _DICT_ENTRY); arrays and variants
    /// name their contents' signature, structs and dict entries pass nullptr.
    TDBusWriter& Container(int type, const char* signature, const std::function<void(TDBusWriter&)>& fill);
    /// (so): a bus name and an object path, the way accessibility protocols name an object.
    TDBusWriter& Reference(const std::string& bus, const std::string& path);

private:
    TDBusWriter(const TDBusLibrary& dbus, DBusMessageIter iter)
        : m_dbus(dbus)
        , m_iter(iter)
    { }
    TDBusWriter& Basic(int type, const void* value);

    const TDBusLibrary& m_dbus;
    DBusMessageIter m_iter;
};

/// Reads arguments in order; each getter returns nothing on a type mismatch or at the end.
class TDBusReader {
public:
    TDBusReader(const TDBusLibrary& dbus, DBusMessage* message);

    int Type() const;
    std::optional<std::string> String();
    std::optional<int32_t> Int32();
    std::optional<uint32_t> UInt32();
    std::optional<bool> Bool();
    std::optional<double> Double();
    /// The contents of the container (array, struct, variant, dict entry) here, and moves past it.
    std::optional<TDBusReader> Enter();
    void Skip();

private:
    TDBusReader(const TDBusLibrary& dbus, DBusMessageIter iter)
        : m_dbus(dbus)
        , m_iter(iter)
        , m_valid(true)
    { }
    bool Take(int type, void* value);

    const TDBusLibrary& m_dbus;
    DBusMessageIter m_iter {};
    bool m_valid = false;
};

} // namespace vorn
