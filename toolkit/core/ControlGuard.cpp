#include "toolkit/core/ControlGuard.h"

#include "toolkit/core/Control.h"

TControlGuard::TControlGuard(TControl* control)
    : m_control(control)
{
    if (m_control) {
        m_next = m_control->m_guards;
        m_control->m_guards = this;
    }
}

TControlGuard::~TControlGuard()
{
    if (!m_control)
        return;
    // Guards nest, so this one is almost always the first of its control's list.
    for (TControlGuard** link = &m_control->m_guards; *link; link = &(*link)->m_next)
        if (*link == this) {
            *link = m_next;
            break;
        }
}

void TControlGuard::Release(TControlGuard* first)
{
    for (TControlGuard* g = first; g; g = g->m_next)
        g->m_control = nullptr;
}
