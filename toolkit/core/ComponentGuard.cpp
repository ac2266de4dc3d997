#include <vorn/toolkit/core/ComponentGuard.h>

#include <vorn/toolkit/core/Component.h>

#include <utility>

namespace vorn {

TComponentGuard::TComponentGuard(const TComponent* component)
    : m_component(component)
{
    if (m_component)
        m_next = std::exchange(m_component->m_guards, this);
}

TComponentGuard::~TComponentGuard()
{
    if (!m_component)
        return;
    // Guards usually end in the reverse order of their start, so this one is nearly always first.
    for (TComponentGuard** link = &m_component->m_guards; *link; link = &(*link)->m_next)
        if (*link == this) {
            *link = m_next;
            break;
        }
}

} // namespace vorn
