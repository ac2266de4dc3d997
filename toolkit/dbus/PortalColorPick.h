#pragma once

#include <vorn/toolkit/backend/Backend.h>
#include <vorn/toolkit/base/Export.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DBusMessage;

namespace vorn {

class TDBusConnection;

/// The eyedropper of a desktop portal: org.freedesktop.portal.Screenshot.PickColor on the session
/// bus. The call names a Request object, whose Response signal brings the colour the user picked
/// (or a cancel); both arrive through the program's event loop, nothing waits for them. The bus is
/// connected on the first pick. Backends use it (exported for them; libdbus's headers stay inside).
class VORN_EXPORT TPortalColorPick {
public:
    /// On the bus at `address` (the session bus's; empty: there is none), served through `backend`.
    TPortalColorPick(std::string address, TBackend& backend);
    ~TPortalColorPick();
    TPortalColorPick(const TPortalColorPick&) = delete;
    TPortalColorPick& operator=(const TPortalColorPick&) = delete;

    /// Asks the portal to pick; `done` then runs once, from the event loop, with the colour, or with
    /// none when the user cancelled or the portal could not pick (an error answer, a failed
    /// Response, a reply without a colour, the bus gone). False, and `done` never runs, while a pick
    /// runs, when there is no bus or libdbus, when no portal is on the bus or can be started there,
    /// and once the portal answered a pick with an error (it lacks PickColor, say).
    bool Start(TBackend::TScreenColorDone done);

    /// A portal's colour, three channels from 0 to 1, as 0x00BBGGRR; none when a channel is not a
    /// number.
    static std::optional<TColor> ColorOf(double red, double green, double blue);

private:
    bool Connect();
    bool PortalOnBus();
    bool Response(DBusMessage* message);
    void Finish(std::optional<TColor> color);

    std::string m_address;
    TBackend& m_backend;
    std::unique_ptr<TDBusConnection> m_bus;
    bool m_lost = false; // the bus went away: connect again on the next pick
    bool m_refused = false; // the portal answered a pick with an error
    TBackend::TScreenColorDone m_done; // while a pick runs
    std::string m_request; // the Request object whose Response is awaited
    std::vector<std::string> m_rules; // the bus's rules that bring its Response
    int m_picks = 0;
};

} // namespace vorn
