#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/base/WakeEvent.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

VORN_EXPORTS_BEGIN
namespace vorn {

/// Calls handed over from any thread to the loop's: Post queues one and wakes the loop through
/// a wake event the backend watches, and the loop takes them in the order they came. When the
/// backend cannot watch it, the calls wait for the loop's next round instead.
class TPostQueue {
public:
    explicit TPostQueue(TBackend& backend);
    /// Stops watching; calls still queued are dropped without running.
    ~TPostQueue();
    TPostQueue(const TPostQueue&) = delete;
    TPostQueue& operator=(const TPostQueue&) = delete;

    /// Any thread: queues the call and wakes the loop.
    void Post(std::function<void()> call);
    /// The loop's thread: every call queued so far, oldest first; none without a lock taken.
    std::vector<std::function<void()>> Take();

private:
    TBackend& m_backend;
    TWakeEvent m_wake;
    bool m_watched = false;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_calls; // under m_mutex
    std::atomic<bool> m_pending { false };
};

} // namespace vorn
VORN_EXPORTS_END
