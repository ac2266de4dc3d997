/*
 * Turns readable descriptors into SDL events from a second thread, so that their callbacks run on
 * the thread that handles SDL's events. A descriptor leaves m_polled once its event is queued and
 * returns after Handle has run the callback, so data not yet read does not flood the queue. Each
 * change the loop's thread makes to m_polled goes through Renew, which holds the caller until Poll
 * has taken up the new set.
 */
#include <vorn/toolkit/backend/sdl2/Sdl2DescriptorWatch.h>

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vorn {

TSdl2DescriptorWatch::~TSdl2DescriptorWatch()
{
    Stop();
}

bool TSdl2DescriptorWatch::Start()
{
    if (m_thread.joinable())
        return true;
    // Type and pipe come before the thread, since Poll uses both without checking them. Both are
    // kept if a later step fails, so another Start picks up from there.
    if (m_eventType == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type == static_cast<Uint32>(-1))
            return false;
        m_eventType = type;
    }
    if (m_wake[0] < 0 && pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_wake[0] = m_wake[1] = -1;
        return false;
    }
    // Signals go to the other threads: a handler that interrupts a blocking call expects it there.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    bool started = true;
    // A new thread inherits its creator's signal mask, so everything is blocked just for the
    // creation and restored after it.
    try {
        m_thread = std::thread([this] { Poll(); });
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

void TSdl2DescriptorWatch::Stop()
{
    if (m_thread.joinable()) {
        {
            std::unique_lock lock(m_mutex);
            m_stopping = true;
            Renew(lock);
        }
        m_thread.join();
    }
    for (int& fd : m_wake)
        if (fd >= 0)
            close(std::exchange(fd, -1));
    m_callbacks.clear();
    m_polled.clear();
}

bool TSdl2DescriptorWatch::Watch(int fd, std::function<void()> ready)
{
    // Once Stop has ended a running thread, m_stopping stays set and further descriptors are
    // refused.
    if (fd < 0 || !ready || m_stopping || !Start())
        return false;
    m_callbacks[fd] = std::move(ready);
    std::unique_lock lock(m_mutex);
    m_polled.insert(fd);
    Renew(lock);
    return true;
}

void TSdl2DescriptorWatch::Unwatch(int fd)
{
    if (m_callbacks.erase(fd) == 0)
        return;
    std::unique_lock lock(m_mutex);
    m_polled.erase(fd);
    Renew(lock);
}

void TSdl2DescriptorWatch::Renew(std::unique_lock<std::mutex>& lock)
{
    // With m_asked going from 4 to 5, this waits until m_taken is 5. The byte stays in the pipe,
    // so the wake-up holds even if the thread has not reached poll() yet.
    const uint64_t asked = ++m_asked;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(m_wake[1], &byte, 1); // a full pipe wakes it too
    m_renewed.wait(lock, [&] { return m_taken >= asked; });
}

bool TSdl2DescriptorWatch::Handle(const SDL_Event& event)
{
    if (m_eventType == 0 || event.type != m_eventType)
        return false;
    const int fd = event.user.code;
    const auto found = m_callbacks.find(fd);
    if (found == m_callbacks.end())
        return true; // unwatched since it was posted
    const std::function<void()> ready = found->second; // the callback may unwatch it
    ready();
    if (m_callbacks.contains(fd)) {
        std::unique_lock lock(m_mutex);
        m_polled.insert(fd);
        Renew(lock);
    }
    return true;
}

void TSdl2DescriptorWatch::Poll()
{
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                // Stop is waiting in Renew for this count; without it, it would never get to the
                // join.
                m_taken = m_asked;
                m_renewed.notify_all();
                return;
            }
            fds.assign(1, pollfd { m_wake[0], POLLIN, 0 });
            for (const int fd : m_polled)
                fds.push_back({ fd, POLLIN, 0 });
            m_taken = m_asked;
        }
        m_renewed.notify_all();
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue; // EINTR: a signal for this thread
        // Emptied completely, or the next poll() would return at once. The number of bytes means
        // nothing, as m_asked does the counting.
        if (fds[0].revents) {
            char bytes[64];
            while (read(m_wake[0], bytes, sizeof bytes) > 0) { }
        }
        std::lock_guard lock(m_mutex);
        for (size_t i = 1; i < fds.size(); ++i) {
            // The set may have changed while poll() ran without the lock. Any revents counts, so a
            // hang-up or an error is reported like readable data.
            if (!fds[i].revents || !m_polled.contains(fds[i].fd))
                continue;
            SDL_Event event {};
            event.type = m_eventType;
            event.user.code = fds[i].fd;
            // Paused until its callback ran; if SDL's queue is full, it is tried again.
            if (SDL_PushEvent(&event) == 1)
                m_polled.erase(fds[i].fd);
        }
    }
}

} // namespace vorn
