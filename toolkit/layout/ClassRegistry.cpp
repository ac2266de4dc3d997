/*
 * Resolves the names in a stored layout and applies its values to components. The registry maps a
 * class name to its TClassInfo, which creates the component, sets its properties and binds its
 * events. Base classes must be registered first, because each entry points to its base's entry. A
 * name that is unknown or does not fit ends in an ELayoutError whose text is built from the names
 * involved.
 */
#include <vorn/toolkit/layout/ClassRegistry.h>

#include <array>

namespace vorn {

using ClassRegistryDetail::Quoted;

// `members` picks the property or the event map, so one walk serves both. It starts at this class
// and goes up, so a derived declaration hides one of the same name in a base.
template <class M>
const typename M::mapped_type* TClassInfo::Find(M TClassInfo::*members, std::string_view name) const
{
    for (const TClassInfo* c = this; c; c = c->m_base)
        if (const auto found = (c->*members).find(name); found != (c->*members).end())
            return &found->second;
    return nullptr;
}

TComponent* TClassInfo::Create(TComponent* owner) const
{
    // Classes registered through RegisterBase have a null creator.
    if (!m_create)
        throw ELayoutError(m_name + " is not a class a layout can create");
    return m_create(owner);
}

void TClassInfo::SetProperty(
    TComponent& component, std::string_view property, const TPropertyValue& value) const
{
    const TSetter* setter = Find(&TClassInfo::m_properties, property);
    if (!setter)
        throw ELayoutError(m_name + " has no property " + Quoted(property));
    // The setter reports only a fragment such as "takes a number, not text"; the property and
    // class are put in front here. The class named is the one asked, even if a base declares the
    // property.
    try {
        (*setter)(component, value);
    } catch (const ELayoutError& e) {
        throw ELayoutError("property " + Quoted(property) + " of " + m_name + " " + e.Message());
    }
}

void TClassInfo::BindEvent(
    TComponent& component, std::string_view event, const THandler& handler, std::string_view method) const
{
    const TBinder* binder = Find(&TClassInfo::m_events, event);
    if (!binder)
        throw ELayoutError(m_name + " has no event " + Quoted(event));
    // On a type mismatch the binder returns false and leaves the event as it was.
    if (!(*binder)(component, handler))
        throw ELayoutError(
            "method " + Quoted(method) + " does not fit event " + Quoted(event) + " of " + m_name);
}

void TClassInfo::AddProperty(std::string name, TSetter setter)
{
    // `name` is copied, not moved, because the message still needs it. Only this class's own map
    // is checked, so redeclaring a base's property is allowed.
    if (!m_properties.emplace(name, std::move(setter)).second)
        throw ELayoutError(m_name + " declares property " + Quoted(name) + " twice");
}

void TClassInfo::AddEvent(std::string name, TBinder binder)
{
    if (!m_events.emplace(name, std::move(binder)).second)
        throw ELayoutError(m_name + " declares event " + Quoted(name) + " twice");
}

const TClassInfo& TClassRegistry::Find(std::string_view name) const
{
    const auto found = m_byName.find(name);
    if (found == m_byName.end())
        throw ELayoutError("no class " + Quoted(name) + " is registered");
    return *found->second;
}

TClassInfo& TClassRegistry::Add(std::type_index type, std::unique_ptr<TClassInfo> info)
{
    // Both keys are checked before anything is stored, so a refused duplicate leaves the registry
    // unchanged.
    if (m_byName.contains(info->Name()) || m_byType.contains(type))
        throw ELayoutError(info->Name() + " is registered twice");
    // The entry lives on the heap, so its address survives growth of the vector; both maps and the
    // base pointers of derived classes depend on that.
    TClassInfo& added = *m_classes.emplace_back(std::move(info));
    m_byName.emplace(added.Name(), &added);
    m_byType.emplace(type, &added);
    return added;
}

const TClassInfo& TClassRegistry::Of(std::type_index type) const
{
    const auto found = m_byType.find(type);
    if (found == m_byType.end())
        throw ELayoutError(
            std::string("a base class is registered after a class derived from it: ") + type.name());
    return *found->second;
}

namespace ClassRegistryDetail {

std::string Quoted(std::string_view name)
{
    // Appended piece by piece: GCC 12 sees a false overlap in "'" + std::string(name) (-Wrestrict).
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted.append(1, '\'').append(name).append(1, '\'');
    return quoted;
}

std::string_view KindName(size_t index)
{
    // In the order of TPropertyValue's alternatives.
    static constexpr std::array<std::string_view, std::variant_size_v<TPropertyValue>> kKinds { "a number",
        "true or false", "text", "a font", "the name of a value" };
    // A new alternative in TPropertyValue needs its text here too, or its entry stays empty.
    return kKinds.at(index);
}

TFont FontOf(const TFontSpec& stored)
{
    TFont font;
    font.SetName(stored.Name);
    font.SetHeight(stored.Height);
    // Bold is the only style a stored font carries.
    font.SetStyle(stored.Bold ? fsBold : 0);
    font.SetColor(stored.Color);
    return font;
}

} // namespace ClassRegistryDetail

} // namespace vorn
