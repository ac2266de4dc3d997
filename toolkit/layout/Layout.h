#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/layout/ClassRegistry.h>
#include <vorn/toolkit/layout/StandardClasses.h>
#include <vorn/toolkit/window/Form.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// One property of a stored component, by name.
struct TStoredProperty {
    const char* Name;
    TPropertyValue Value;
};

/// An event of a stored component bound to a published method of the form, both by name.
struct TEventBinding {
    const char* Event;
    const char* Method;
};

/// The stored state of a window or of one of its controls: its class and name, its bounds, then
/// its properties and its events, each applied in the order stored.
struct TStoredComponent {
    const char* Class;
    const char* Name;
    int Left, Top, Width, Height;
    std::vector<TStoredProperty> Properties = {};
    std::vector<TEventBinding> Events = {};
};

/// A method of a form by which a layout binds events.
template <class F> class TPublishedMethod {
public:
    template <class... Args>
    TPublishedMethod(const char* name, void (F::*method)(Args...))
        : Name(name)
        , m_bind([method](F& form) -> THandler { return std::function<void(Args...)>(Bind(&form, method)); })
    { }

    const char* Name;
    /// The handler that calls the method of this form.
    THandler BindTo(F& form) const { return m_bind(form); }

private:
    std::function<THandler(F&)> m_bind;
};

/// A published method already bound to its form.
struct TBoundMethod {
    std::string_view Name;
    THandler Handler;
};

/// Builds a window from its layout: the window's state, then each control in order, each with its
/// stored state before its events, so that no handler runs while the window is being built. Any
/// name that does not resolve (class, property, value, event, method) or a name given twice throws
/// ELayoutError naming it and the component it belongs to.
void LoadLayout(TForm& form, const TStoredComponent& window, std::span<const TStoredComponent> controls,
    std::span<const TBoundMethod> methods, const TClassRegistry& classes);

template <class F>
void LoadLayout(F& form, const TStoredComponent& window, std::span<const TStoredComponent> controls,
    std::span<const TPublishedMethod<std::type_identity_t<F>>> methods,
    const TClassRegistry& classes = StandardClasses())
{
    std::vector<TBoundMethod> bound;
    bound.reserve(methods.size());
    for (const TPublishedMethod<F>& method : methods)
        bound.push_back({ method.Name, method.BindTo(form) });
    LoadLayout(static_cast<TForm&>(form), window, controls, bound, classes);
}

/// The component of that name owned by `owner`; throws ELayoutError when there is none.
TComponent& LaidOutComponent(const TComponent& owner, std::string_view name);

/// The component of that name and class owned by `owner`, for a form's field; throws ELayoutError
/// when the layout has none or one of another class.
template <class T> T* LaidOut(const TComponent& owner, std::string_view name)
{
    T* found = dynamic_cast<T*>(&LaidOutComponent(owner, name));
    if (!found)
        throw ELayoutError(std::string(name) + " is not of the class the window expects");
    return found;
}

} // namespace vorn
VORN_EXPORTS_END
