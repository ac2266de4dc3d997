#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/core/Object.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

class TComponentGuard;

/// Ownership: a component destroys what it owns, unless that was destroyed first; destroying a
/// component removes it from its owner's list, so nothing is freed twice.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return m_owner; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    intptr_t Tag() const { return m_tag; }
    void SetTag(intptr_t tag) { m_tag = tag; }
    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    TComponent* Components(int index) const { return m_components.at(static_cast<size_t>(index)); }
    /// The owned component of that name, or nullptr.
    TComponent* FindComponent(std::string_view name) const;

    /// The last moment the whole object, derived parts included, is alive; Free calls it before delete.
    virtual void BeforeDestruction() { m_destroying = true; }
    bool Destroying() const { return m_destroying; }
    /// Destroys a component the way its owner would: BeforeDestruction, then delete.
    static void Free(TComponent* component);

protected:
    /// Frees every owned component, the last created first.
    void DestroyComponents();

private:
    friend class TComponentGuard;
    TComponent* m_owner = nullptr;
    std::vector<TComponent*> m_components;
    std::string m_name;
    intptr_t m_tag = 0;
    bool m_destroying = false;
    mutable TComponentGuard* m_guards = nullptr; // weak references that learn of the destruction
};

} // namespace vorn
VORN_EXPORTS_END
