#pragma once

#include <vorn/toolkit/backend/Backend.h> // before Xlib, whose None is a macro
#include <vorn/toolkit/backend/x11/X11Connection.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

/// The CLIPBOARD and PRIMARY selections in both directions, large texts incrementally (INCR).
/// Owning needs no window of the layer's: a hidden one of its own, made on first use, owns them
/// and receives what other clients send.
class TX11Selections {
public:
    /// Reads X events until one arrives or timeoutMs passes, handing each to the backend, which
    /// passes selection events back here; false on timeout.
    using TPump = std::function<bool(int timeoutMs)>;

    explicit TX11Selections(TX11Connection& x);
    ~TX11Selections();
    TX11Selections(const TX11Selections&) = delete;
    TX11Selections& operator=(const TX11Selections&) = delete;

    /// Makes text the selection's value, owned by us from the given server time.
    void Own(Atom selection, const std::string& text, Time time);
    /// The selection's text as UTF-8; "" when there is none, the owner does not answer in time,
    /// or the text is longer than kMaxClipboardBytes.
    std::string Read(Atom selection, Time time, const TPump& pump);

    /// Each returns whether the event was the selections' business.
    bool Handle(const XEvent& e);

private:
    struct TTransfer; // an incremental send in progress
    Window Helper();
    void Answer(const XSelectionRequestEvent& request);
    void Notify(const XSelectionRequestEvent& request, Atom property);
    void SendChunk(TTransfer& t);
    bool WaitFor(const TPump& pump, const std::function<bool()>& done, int timeoutMs);
    std::string ReadIncremental(const TPump& pump);

    struct TOwned {
        Atom Selection = 0;
        std::shared_ptr<const std::string> Text;
        Time Since = 0;
    };
    TOwned* Owned(Atom selection);

    TX11Connection& m_x;
    Window m_helper = 0;
    std::vector<TOwned> m_owned;
    std::vector<std::unique_ptr<TTransfer>> m_transfers;
    // What the reader waits for, set as the events come in.
    bool m_notified = false;
    Atom m_notifiedProperty = 0;
    int m_newValues = 0;
};

} // namespace vorn
