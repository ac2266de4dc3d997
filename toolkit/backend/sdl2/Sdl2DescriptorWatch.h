#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

union SDL_Event;

namespace vorn {

/// Descriptors watched for SDL's event loop, which cannot wait on them itself: a thread polls
/// them and posts an SDL event for one that became readable, which wakes SDL's wait; the loop's
/// thread then calls that descriptor's callback, and only after it does is the descriptor polled
/// again. The thread starts with the first watched descriptor.
class TSdl2DescriptorWatch {
public:
    TSdl2DescriptorWatch() = default;
    ~TSdl2DescriptorWatch();
    TSdl2DescriptorWatch(const TSdl2DescriptorWatch&) = delete;
    TSdl2DescriptorWatch& operator=(const TSdl2DescriptorWatch&) = delete;

    /// False when SDL has no event type to spare or the thread cannot start.
    bool Watch(int fd, std::function<void()> ready);
    /// Once it returns, the thread no longer polls fd, so it may be closed.
    void Unwatch(int fd);
    /// For an event of the watch's own: calls the callback of the descriptor it names and
    /// returns true. False for every other event.
    bool Handle(const SDL_Event& event);
    /// Ends the thread; SDL must still be running.
    void Stop();

private:
    bool Start();
    void Poll();
    // Makes the thread take up the current set; returns once it has.
    void Renew(std::unique_lock<std::mutex>& lock);

    std::map<int, std::function<void()>> m_callbacks; // the loop's thread only
    uint32_t m_eventType = 0;
    int m_wake[2] = { -1, -1 };
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_renewed;
    std::set<int> m_polled; // watched and not waiting for its callback
    uint64_t m_asked = 0, m_taken = 0; // renewals asked for and taken up by the thread
    bool m_stopping = false;
};

} // namespace vorn
