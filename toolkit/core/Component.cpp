/*
 * Keeps the ownership tree: a component joins its owner's list when constructed and leaves it when
 * destroyed, after freeing the components it owns, last in the list first.
 */
#include <vorn/toolkit/core/Component.h>

#include <vorn/toolkit/core/ComponentGuard.h>

#include <algorithm>
#include <cassert>
#include <utility>

namespace vorn {

TComponent::TComponent(TComponent* AOwner)
    : m_owner(AOwner)
{
    if (m_owner)
        m_owner->m_components.push_back(this);
}

TComponent::~TComponent()
{
    // Guards are cut loose first, so code that runs while the owned components go already finds
    // this one dead.
    for (TComponentGuard* guard = std::exchange(m_guards, nullptr); guard; guard = guard->m_next)
        guard->m_component = nullptr;
    m_destroying = true;
    DestroyComponents();
    if (m_owner)
        std::erase(m_owner->m_components, this);
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    // Looks only at directly owned components; among equal names the first in the list wins.
    for (TComponent* c : m_components)
        if (c->Name() == name)
            return c;
    return nullptr;
}

void TComponent::Free(TComponent* component)
{
    if (!component)
        return;
    // Runs while the object is still whole, before any derived destructor has started.
    component->BeforeDestruction();
    delete component;
}

void TComponent::DestroyComponents()
{
    // Each one erases itself from the list as it goes.
    while (!m_components.empty())
        Free(m_components.back());
}

} // namespace vorn
