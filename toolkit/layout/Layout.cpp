/*
 * Turns the stored description of a window and its controls into a live form. LoadLayout first
 * applies the window's record to the form it is given, then creates the controls in list order,
 * with the form as both owner and parent. Classes come from the registry by name, and event
 * handlers from the list of methods already bound to the form. A failure travels as ELayoutError
 * through Loading, which puts the component's name in front of the message.
 */
#include <vorn/toolkit/layout/Layout.h>

namespace vorn {

namespace {

using ClassRegistryDetail::Quoted;

// A name a layout must give; a missing one is an error of the layout, not a crash.
std::string_view Given(const char* name, const char* what)
{
    // Building a string_view from a null pointer is undefined, so the check has to come before the
    // conversion.
    if (!name)
        throw ELayoutError(std::string("no ") + what + " given");
    return name;
}

const THandler& MethodNamed(std::span<const TBoundMethod> methods, std::string_view name)
{
    // The comparison is exact, case included, and the first entry wins if a name is listed twice.
    for (const TBoundMethod& method : methods)
        if (method.Name == name)
            return method.Handler;
    throw ELayoutError("the form publishes no method " + Quoted(name));
}

void ApplyStored(TComponent& component, const TClassInfo& info, const TStoredComponent& stored,
    std::span<const TBoundMethod> methods)
{
    for (const TStoredProperty& property : stored.Properties)
        info.SetProperty(component, Given(property.Name, "property name"), property.Value);
    for (const TEventBinding& binding : stored.Events) {
        const std::string_view method = Given(binding.Method, "method name");
        info.BindEvent(component, Given(binding.Event, "event name"), MethodNamed(methods, method), method);
    }
}

// Runs one component's part of the loading; its errors say which component they belong to.
template <class Step> void Loading(const TStoredComponent& stored, Step step)
{
    try {
        step();
    } catch (const ELayoutError& e) {
        throw ELayoutError(
            (stored.Name ? std::string(stored.Name) : "a component without a name") + ": " + e.Message());
    }
}

} // namespace

void LoadLayout(TForm& form, const TStoredComponent& window, std::span<const TStoredComponent> controls,
    std::span<const TBoundMethod> methods, const TClassRegistry& classes)
{
    Loading(window, [&] {
        const TClassInfo& info = classes.Find(Given(window.Class, "class"));
        // The form already exists, so its real type must fit the class the layout names before
        // that class's setters are applied to it.
        if (!info.IsInstance(form))
            throw ELayoutError("the window is not a " + info.Name());
        form.SetName(std::string(Given(window.Name, "name")));
        form.SetBounds(window.Left, window.Top, window.Width, window.Height);
        ApplyStored(form, info, window, methods);
    });
    for (const TStoredComponent& stored : controls)
        Loading(stored, [&] {
            const std::string_view name = Given(stored.Name, "name");
            const TClassInfo& info = classes.Find(Given(stored.Class, "class"));
            // Checked before Create, so a repeated name adds no second component.
            if (form.FindComponent(name))
                throw ELayoutError("the window has another component of that name");
            TComponent* created = info.Create(&form);
            // Named at once, so that the check above finds it: of two records called "Ok", the
            // second one throws.
            created->SetName(std::string(name));
            auto* control = dynamic_cast<TControl*>(created);
            if (!control)
                throw ELayoutError(info.Name() + " is not a control");
            control->SetParent(&form);
            control->SetBounds(stored.Left, stored.Top, stored.Width, stored.Height);
            ApplyStored(*control, info, stored, methods);
        });
}

TComponent& LaidOutComponent(const TComponent& owner, std::string_view name)
{
    // Null is turned into an exception here, so LaidOut can cast the result and needs to check
    // just its class.
    TComponent* found = owner.FindComponent(name);
    if (!found)
        throw ELayoutError("the layout has no component " + Quoted(name));
    return *found;
}

} // namespace vorn
