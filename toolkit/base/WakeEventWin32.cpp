#include <vorn/toolkit/base/WakeEvent.h>

#include <cstdint>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vorn {

namespace {

HANDLE HandleOf(int descriptor)
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(descriptor));
}

} // namespace

// Kernel handles carry 32 significant bits (so 32- and 64-bit processes can share them): the
// value round-trips through an int.
TWakeEvent::TWakeEvent()
{
    if (HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr))
        m_descriptor = static_cast<int>(reinterpret_cast<intptr_t>(event));
}

TWakeEvent::~TWakeEvent()
{
    if (m_descriptor != -1)
        CloseHandle(HandleOf(m_descriptor));
}

void TWakeEvent::Set() const
{
    if (m_descriptor != -1)
        SetEvent(HandleOf(m_descriptor));
}

// An auto-reset event: the wait that saw it set has reset it already.
void TWakeEvent::Reset() const
{ }

} // namespace vorn
