#include <vorn/toolkit/base/WakeEvent.h>

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vorn {

TWakeEvent::TWakeEvent()
    : m_descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{ }

TWakeEvent::~TWakeEvent()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

void TWakeEvent::Set() const
{
    const int saved = errno;
    // A count at its limit wakes anyway.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = m_descriptor >= 0 ? write(m_descriptor, &one, sizeof one) : 0;
    errno = saved;
}

void TWakeEvent::Reset() const
{
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = m_descriptor >= 0 ? read(m_descriptor, &count, sizeof count) : 0;
}

} // namespace vorn
