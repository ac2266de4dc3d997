#pragma once

#include "WaylandInput.h"

#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

class TWaylandGlobals;

/// Texts sent to other clients through pipes, a piece whenever a pipe takes one, so the event
/// loop never waits for a reader.
class TPipeWriters {
public:
    TPipeWriters() = default;
    ~TPipeWriters();
    TPipeWriters(const TPipeWriters&) = delete;
    TPipeWriters& operator=(const TPipeWriters&) = delete;

    /// Takes the descriptor and writes the text into it.
    void Add(int fd, std::shared_ptr<const std::string> text);
    /// The descriptors to wait on, as poll takes them.
    void Fill(std::vector<pollfd>& fds) const;
    /// Writes what each pipe takes now; closes those done, broken, or stalled too long.
    void Service();

private:
    struct TWriter {
        int Fd;
        std::shared_ptr<const std::string> Text;
        size_t Written = 0;
        std::chrono::steady_clock::time_point LastProgress;
    };
    std::vector<TWriter> m_writers;
};

/// The clipboard (wl_data_device) and, where the compositor offers it, the primary selection,
/// both ways. Reading waits for the other client's pipe with a limit, the compositor's events
/// still handled meanwhile; a text longer than kMaxClipboardBytes, or one the owner stops
/// sending, is no text.
class TWaylandSelections {
public:
    /// Waits until fd is readable or timeoutMs passes, handling the compositor's events meanwhile;
    /// false on timeout.
    using TPump = std::function<bool(int fd, int timeoutMs)>;

    TWaylandSelections(TWaylandGlobals& globals, TWaylandInput& input);
    ~TWaylandSelections();
    TWaylandSelections(const TWaylandSelections&) = delete;
    TWaylandSelections& operator=(const TWaylandSelections&) = delete;

    std::string Clipboard(const TPump& pump);
    void SetClipboard(const std::string& text);
    std::string Primary(const TPump& pump);
    void SetPrimary(const std::string& text);
    TPipeWriters& Writers() { return m_writers; }

private:
    struct TClipboard;
    struct TPrimary;
    TPipeWriters m_writers;
    std::unique_ptr<TClipboard> m_clipboard;
    std::unique_ptr<TPrimary> m_primary;
};

} // namespace vorn
