#include <vorn/toolkit/window/PostQueue.h>

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace vorn {

TPostQueue::TPostQueue(TBackend& backend)
    : m_backend(backend)
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wake < 0)
        return;
    // Only resets the count: the loop runs the calls itself after the wait, outside the backend.
    m_watched = m_backend.WatchDescriptor(m_wake, [fd = m_wake] {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = read(fd, &count, sizeof count);
    });
}

TPostQueue::~TPostQueue()
{
    if (m_watched)
        m_backend.UnwatchDescriptor(m_wake);
    if (m_wake >= 0)
        close(m_wake);
}

void TPostQueue::Post(std::function<void()> call)
{
    {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
        m_pending.store(true, std::memory_order_release);
    }
    // After the call is queued: a loop woken by this finds it. A count at its limit wakes anyway.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = m_wake >= 0 ? write(m_wake, &one, sizeof one) : 0;
}

std::vector<std::function<void()>> TPostQueue::Take()
{
    if (!m_pending.load(std::memory_order_acquire))
        return {};
    const std::lock_guard lock(m_mutex);
    m_pending.store(false, std::memory_order_relaxed);
    return std::exchange(m_calls, {});
}

} // namespace vorn
