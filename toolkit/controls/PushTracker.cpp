/*
 * Turns mouse, Space and focus events into one pushed look. Every event changes its flags inside
 * Update, which compares Pressed() before and after, so pointer moves that leave the look alone
 * cause no repaint. The mouse and Space have separate flags: ending one push leaves the other in
 * force.
 */
#include <vorn/toolkit/controls/PushTracker.h>

#include <vorn/toolkit/core/Control.h>

#include <utility>

namespace vorn {

template <class Change> void TPushTracker::Update(Change change)
{
    const bool was = Pressed();
    change();
    if (Pressed() != was)
        m_control.Invalidate();
}

void TPushTracker::Press()
{
    Update([this] { m_tracking = m_over = true; });
}

void TPushTracker::Move(bool over)
{
    Update([&] { m_over = over; });
}

bool TPushTracker::Release(bool over)
{
    // Taken before m_tracking is cleared, and from the release's own position rather than the last
    // move's.
    const bool pushed = m_tracking && over;
    Update([this] { m_tracking = false; });
    return pushed;
}

void TPushTracker::CaptureLost()
{
    Update([this] { m_tracking = false; });
}

void TPushTracker::SpaceDown()
{
    Update([this] { m_spaceHeld = true; });
}

bool TPushTracker::SpaceUp()
{
    bool held = false;
    // False when FocusLost has already cleared the flag, so that Space completes nothing.
    Update([&] { held = std::exchange(m_spaceHeld, false); });
    return held;
}

void TPushTracker::FocusLost()
{
    Update([this] { m_spaceHeld = false; });
}

} // namespace vorn
