#pragma once

#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

class TComponent;

/// A weak reference to a component across a call that may free it, such as an event handler:
/// Alive() turns false once the component is destroyed. Meant for the stack; allocates nothing.
class TComponentGuard {
public:
    explicit TComponentGuard(const TComponent* component);
    ~TComponentGuard();
    TComponentGuard(const TComponentGuard&) = delete;
    TComponentGuard& operator=(const TComponentGuard&) = delete;

    bool Alive() const { return m_component != nullptr; }

private:
    friend class TComponent;
    const TComponent* m_component;
    TComponentGuard* m_next = nullptr; // the component's other guards
};

} // namespace vorn
VORN_EXPORTS_END
