#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/window/Application.h>

#include <functional>
#include <memory>
#include <string>

struct DBusMessage;

VORN_EXPORTS_BEGIN
namespace vorn {

class TAtSpiAdapter;
class TDBusConnection;
class TDBusReader;

/// Makes the application's windows reachable by assistive technology, at no cost without one.
/// Nothing is loaded or connected before the first frame is on screen. Then, if the session has a
/// message bus, it asks the session whether assistive technologies are enabled and follows that
/// setting: while it is on, the tree is served on the accessibility bus and kept up to date
/// after every round of the message loop; when it goes off, the service ends.
class TAccessibility : public TLoopObserver {
public:
    explicit TAccessibility(TApplication& application);
    ~TAccessibility() override;
    TAccessibility(const TAccessibility&) = delete;
    TAccessibility& operator=(const TAccessibility&) = delete;

    /// Whether the tree is being served.
    bool Serving() const { return m_adapter != nullptr; }
    /// Runs whenever the desktop says a screen reader started or stopped (true while one runs).
    std::function<void(bool running)> OnScreenReader;

private:
    void FirstFrame() override;
    void RoundDone() override;
    bool StatusSignal(DBusMessage* message);
    void QueryStatus();
    void ReadSettings(TDBusReader& properties);
    void Apply();
    void StartServing();
    void StopServing();

    TApplication& m_application;
    std::unique_ptr<TDBusConnection> m_session;
    std::unique_ptr<TAtSpiAdapter> m_adapter;
    std::string m_busOwner; // the unique name that owns the accessibility service, "" when none
    bool m_isEnabled = false;
    bool m_screenReaderEnabled = false;
    bool m_screenReaderTold = false; // what OnScreenReader last heard
    bool m_starting = false; // the accessibility bus's address was asked for
    bool m_lost = false; // the accessibility bus went away: the service ends at the end of the round
    unsigned m_generation = 0; // answers to an older question are ignored
};

} // namespace vorn
VORN_EXPORTS_END
