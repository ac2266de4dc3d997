#pragma once

class TControl;

/// A weak reference to a control, for code that calls a handler and then goes on with the
/// control: a handler may free it, and the control clears every guard on it as it dies.
///
///     TControlGuard alive(this);
///     if (OnKeyPress)
///         OnKeyPress(this, Key);
///     if (!alive)
///         return;
///
/// Guards live on the stack of the code that holds them; they cannot be copied.
class TControlGuard {
public:
    explicit TControlGuard(TControl* control);
    ~TControlGuard();
    TControlGuard(const TControlGuard&) = delete;
    TControlGuard& operator=(const TControlGuard&) = delete;

    /// The control, or nullptr once it was destroyed.
    TControl* Get() const { return m_control; }
    explicit operator bool() const { return m_control != nullptr; }

private:
    friend class TControl;
    /// The control is going away: every guard on it lets go.
    static void Release(TControlGuard* first);

    TControl* m_control;
    TControlGuard* m_next = nullptr; // the next guard on the same control
};
