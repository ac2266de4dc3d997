#include <vorn/toolkit/window/PostQueue.h>

#include <utility>

namespace vorn {

TPostQueue::TPostQueue(TBackend& backend)
    : m_backend(backend)
{
    if (m_wake.Descriptor() == -1)
        return;
    // Only resets the event: the loop runs the calls itself after the wait, outside the backend.
    m_watched = m_backend.WatchDescriptor(m_wake.Descriptor(), [this] { m_wake.Reset(); });
}

TPostQueue::~TPostQueue()
{
    if (m_watched)
        m_backend.UnwatchDescriptor(m_wake.Descriptor());
}

void TPostQueue::Post(std::function<void()> call)
{
    {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
        m_pending.store(true, std::memory_order_release);
    }
    // After the call is queued: a loop woken by this finds it.
    m_wake.Set();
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
