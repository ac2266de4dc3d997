#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/base/SysUtils.h>
#include <vorn/toolkit/core/Component.h>
#include <vorn/toolkit/graphics/DrawingTools.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A stored layout names something that does not exist or does not fit: a class, a property or
/// its value, an event, a method, a component.
class ELayoutError : public Exception {
    using Exception::Exception;
};

/// A font as a layout stores it.
struct TFontSpec {
    const char* Name;
    int Height;
    bool Bold = false;
    TColor Color = clWindowText;
};

/// A value of an enumeration as a layout stores it: by its name ("poScreenCenter").
struct TIdent {
    const char* Name;
};

/// A property's value as a layout stores it.
using TPropertyValue = std::variant<int, bool, const char*, TFontSpec, TIdent>;

/// A handler ready to go into an event of its type: a published method bound to its form.
using THandler = std::variant<TNotifyEvent, TKeyPressEvent, TKeyEvent, TMouseEvent, TMouseMoveEvent>;

/// What a layout may say about one class: how to create it, and the properties and events it
/// declares itself; those of its base class are found through Base().
class TClassInfo {
public:
    using TCreate = TComponent* (*)(TComponent* owner);
    using TIsInstance = bool (*)(const TComponent& component);
    /// Throws ELayoutError when the value is of the wrong kind.
    using TSetter = std::function<void(TComponent&, const TPropertyValue&)>;
    /// False when the handler is of another type than the event's.
    using TBinder = std::function<bool(TComponent&, const THandler&)>;

    TClassInfo(std::string name, const TClassInfo* base, TCreate create, TIsInstance isInstance)
        : m_name(std::move(name))
        , m_base(base)
        , m_create(create)
        , m_isInstance(isInstance)
    { }

    const std::string& Name() const { return m_name; }
    const TClassInfo* Base() const { return m_base; }
    /// Whether a component is of this class or one derived from it.
    bool IsInstance(const TComponent& component) const { return m_isInstance(component); }

    /// Creates an instance owned by `owner`; throws ELayoutError for a class only derived from.
    TComponent* Create(TComponent* owner) const;
    /// Sets a property this class or a base declares; throws ELayoutError naming what is wrong.
    void SetProperty(TComponent& component, std::string_view property, const TPropertyValue& value) const;
    /// Puts a handler into an event this class or a base declares; throws ELayoutError naming the
    /// event, or the method when its handler does not fit the event.
    void BindEvent(TComponent& component, std::string_view event, const THandler& handler,
        std::string_view method) const;

    // The declarations, for the registration of a class; a name declared twice throws ELayoutError.
    void AddProperty(std::string name, TSetter setter);
    void AddEvent(std::string name, TBinder binder);

private:
    template <class M>
    const typename M::mapped_type* Find(M TClassInfo::*members, std::string_view name) const;

    std::string m_name;
    const TClassInfo* m_base;
    TCreate m_create;
    TIsInstance m_isInstance;
    std::map<std::string, TSetter, std::less<>> m_properties;
    std::map<std::string, TBinder, std::less<>> m_events;
};

namespace ClassRegistryDetail {

/// A name as an error message shows it.
std::string Quoted(std::string_view name);
/// How an error message names the kind of a stored value: "a number", "text"...
std::string_view KindName(size_t index);
TFont FontOf(const TFontSpec& stored);

/// Reads the stored kind a setter's parameter takes; ELayoutError when the value is another kind.
template <class V> auto StoredAs(const TPropertyValue& value)
{
    using Stored = std::conditional_t<std::is_same_v<V, std::string>, const char*,
        std::conditional_t<std::is_same_v<V, TFont>, TFontSpec, V>>;
    static_assert(
        std::is_constructible_v<TPropertyValue, Stored>, "a layout cannot store this property's type");
    const Stored* stored = std::get_if<Stored>(&value);
    if (!stored)
        throw ELayoutError("takes "
            + std::string(KindName(TPropertyValue(std::in_place_type<Stored>).index())) + ", not "
            + std::string(KindName(value.index())));
    if constexpr (std::is_same_v<Stored, const char*>) {
        if (!*stored)
            throw ELayoutError("is given a null pointer");
    } else if constexpr (std::is_same_v<Stored, TFontSpec> || std::is_same_v<Stored, TIdent>) {
        if (!stored->Name)
            throw ELayoutError("is given a null pointer");
    }
    if constexpr (std::is_same_v<V, TFont>)
        return FontOf(*stored);
    else if constexpr (std::is_same_v<V, std::string>)
        return std::string(*stored);
    else
        return *stored;
}

} // namespace ClassRegistryDetail

/// Declares the properties and events of one registered class C, each by name.
template <class C> class TClassDeclaration {
public:
    explicit TClassDeclaration(TClassInfo& info)
        : m_info(info)
    { }

    /// A property set through a setter of C or of a base, taking a number, a flag, text or a font.
    template <class T, class V> TClassDeclaration& Property(const char* name, void (T::*setter)(V))
    {
        static_assert(std::is_base_of_v<T, C>);
        using Value = std::remove_cvref_t<V>;
        m_info.AddProperty(name, [setter](TComponent& component, const TPropertyValue& value) {
            (static_cast<C&>(component).*setter)(ClassRegistryDetail::StoredAs<Value>(value));
        });
        return *this;
    }

    /// A property of an enumeration type, stored as the name of one of its values.
    template <class T, class E>
    requires std::is_enum_v<E> TClassDeclaration& Property(
        const char* name, void (T::*setter)(E), std::initializer_list<std::pair<const char*, E>> values)
    {
        static_assert(std::is_base_of_v<T, C>);
        std::vector<std::pair<std::string, E>> names(values.begin(), values.end());
        m_info.AddProperty(name, [setter, names](TComponent& component, const TPropertyValue& value) {
            const TIdent stored = ClassRegistryDetail::StoredAs<TIdent>(value);
            for (const auto& [valueName, e] : names)
                if (valueName == stored.Name) {
                    (static_cast<C&>(component).*setter)(e);
                    return;
                }
            throw ELayoutError("has no value " + ClassRegistryDetail::Quoted(stored.Name));
        });
        return *this;
    }

    /// A property that names another component of the same owner, stored as its name; the layout
    /// must list that component first.
    template <class T, class R> TClassDeclaration& Reference(const char* name, void (T::*setter)(R*))
    {
        static_assert(std::is_base_of_v<T, C> && std::is_base_of_v<TComponent, R>);
        m_info.AddProperty(name, [setter](TComponent& component, const TPropertyValue& value) {
            const std::string target = ClassRegistryDetail::StoredAs<std::string>(value);
            TComponent* owner = component.Owner();
            R* found = owner ? dynamic_cast<R*>(owner->FindComponent(target)) : nullptr;
            if (!found)
                throw ELayoutError(
                    "names no component " + ClassRegistryDetail::Quoted(target) + " before it");
            (static_cast<C&>(component).*setter)(found);
        });
        return *this;
    }

    /// An event: a public handler field of C or of a base.
    template <class T, class H> TClassDeclaration& Event(const char* name, H T::*field)
    {
        static_assert(std::is_base_of_v<T, C>);
        static_assert(std::is_constructible_v<THandler, H>, "a layout cannot bind this event's type");
        m_info.AddEvent(name, [field](TComponent& component, const THandler& handler) {
            const H* fitting = std::get_if<H>(&handler);
            if (fitting)
                static_cast<C&>(component).*field = *fitting;
            return fitting != nullptr;
        });
        return *this;
    }

private:
    TClassInfo& m_info;
};

/// The classes a layout can name, each with what it declares itself and the class it derives from.
class TClassRegistry {
public:
    /// Registers C, derived from the registered Base, as a class a layout creates by name.
    template <class C, class Base> TClassDeclaration<C> Register(const char* name)
    {
        static_assert(std::is_constructible_v<C, TComponent*>, "a layout creates a control with its owner");
        return Declare<C, Base>(name, [](TComponent* owner) -> TComponent* { return new C(owner); });
    }

    /// Registers C (derived from Base, or void for a root) only for what derived classes inherit
    /// from it, or for a window that exists before its layout is loaded.
    template <class C, class Base> TClassDeclaration<C> RegisterBase(const char* name)
    {
        return Declare<C, Base>(name, nullptr);
    }

    /// The class of that name; throws ELayoutError naming it when none is registered.
    const TClassInfo& Find(std::string_view name) const;

private:
    template <class C, class Base> TClassDeclaration<C> Declare(const char* name, TClassInfo::TCreate create)
    {
        static_assert(std::is_base_of_v<TComponent, C>);
        const TClassInfo* base = nullptr;
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, C>);
            base = &Of(typeid(Base));
        }
        const TClassInfo::TIsInstance isInstance
            = [](const TComponent& component) { return dynamic_cast<const C*>(&component) != nullptr; };
        return TClassDeclaration<C>(
            Add(typeid(C), std::make_unique<TClassInfo>(name, base, create, isInstance)));
    }
    TClassInfo& Add(std::type_index type, std::unique_ptr<TClassInfo> info);
    const TClassInfo& Of(std::type_index type) const;

    std::vector<std::unique_ptr<TClassInfo>> m_classes;
    std::map<std::string, const TClassInfo*, std::less<>> m_byName;
    std::map<std::type_index, const TClassInfo*> m_byType;
};

} // namespace vorn
VORN_EXPORTS_END
