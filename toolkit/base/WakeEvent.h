#pragma once

#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A kernel object that any thread sets and the event loop waits on through the backend's
/// WatchDescriptor: an eventfd on Linux, an event's handle on Windows (a handle's value fits an
/// int). Reset by the loop once it has been woken.
class TWakeEvent {
public:
    TWakeEvent();
    ~TWakeEvent();
    TWakeEvent(const TWakeEvent&) = delete;
    TWakeEvent& operator=(const TWakeEvent&) = delete;

    /// What the backend watches; -1 when the system gave none.
    int Descriptor() const { return m_descriptor; }
    /// Any thread, and safe in a signal handler: wakes the loop.
    void Set() const;
    /// The loop's thread: takes every Set so far.
    void Reset() const;

private:
    int m_descriptor = -1;
};

} // namespace vorn
VORN_EXPORTS_END
