#pragma once

// End-to-end tests run a real program on an X server of their own and drive it the way a user
// would: real X input through XTEST, pixels read back from the screen. Every wait is a short
// poll with an upper bound, so a test is as fast as the program and fails instead of hanging.
// Xlib stays out of this header: its macros (None, Bool, KeyPress...) clash with everything.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace e2e {

using TWindowId = unsigned long; // an X window id

/// Polls until `ready()` holds; false when it did not in time. A picture of several rectangles
/// reaches the server as several requests, so a read of more than one of them waits this way.
template <class F> bool WaitUntil(F ready, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

/// An Xvfb of its own on a free display, so tests can run in parallel; stopped by PID. The server
/// picks the display number itself, unless VORN_TEST_DISPLAYS names a range ("300-309") that
/// several runs on one machine share out: then only numbers in it are used.
class TXvfb {
public:
    /// Starts the server and waits until it accepts clients; throws std::runtime_error otherwise.
    /// `options` go on its command line, such as "-extension", "MIT-SHM" to turn one off.
    explicit TXvfb(
        int width = 1280, int height = 1024, int depth = 24, std::vector<std::string> options = {});
    ~TXvfb();
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;

    /// The value for DISPLAY, such as ":3".
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

/// A real window manager (openbox) on a display, running once its EWMH support is announced;
/// stopped by PID.
class TWindowManager {
public:
    /// Starts it and waits until it manages the screen; throws std::runtime_error otherwise.
    explicit TWindowManager(const std::string& display);
    ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

private:
    pid_t m_pid = -1;
};

enum class TButton { Left = 1, Middle = 2, Right = 3 };

struct TGeometry {
    int X = 0, Y = 0; // the client area's top-left on the screen
    int Width = 0, Height = 0;
    std::string Title;
};

/// A program started with DISPLAY set (or unset, for an empty display), its stdout and stderr
/// captured to files, and a connection of our own to the same X server to watch and drive it.
class TProgram {
public:
    /// Starts path with args and env's NAME=value entries added to the environment; throws
    /// std::runtime_error when it cannot even be started.
    TProgram(const std::string& display, const std::string& path, const std::vector<std::string>& args = {},
        const std::vector<std::string>& env = {});
    /// Kills the program by PID if it is still running.
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    pid_t Pid() const { return m_pid; }

    /// The id of the mapped top-level window with this title, or 0 when none appears in time.
    TWindowId WaitForWindow(const std::string& title, int timeoutMs = 5000);
    /// Where the window's client area is on the screen, its size and title.
    TGeometry Geometry(TWindowId window);
    /// The outer rectangle: the window manager's frame around the window, or the window itself.
    TGeometry OuterGeometry(TWindowId window);
    /// A window property of 32-bit items, empty when unset.
    std::vector<uint32_t> Property32(TWindowId window, const std::string& name);
    /// A window property of strings, each ended by a NUL (WM_CLASS), empty when unset.
    std::vector<std::string> PropertyStrings(TWindowId window, const std::string& name);
    /// The screen's pixel as 0x00RRGGBB.
    uint32_t Pixel(int x, int y);
    /// The screen's pixels of a rectangle as 0x00RRGGBB, row by row; empty when it is off the screen.
    std::vector<uint32_t> Pixels(int x, int y, int width, int height);
    /// Polls the pixel until it has the value; false when it did not in time.
    bool WaitForPixel(int x, int y, uint32_t value, int timeoutMs = 3000);

    /// Real pointer input through XTEST, in screen coordinates.
    void Move(int x, int y);
    void Press(TButton button);
    void Release(TButton button);
    void Click(int x, int y, TButton button = TButton::Left);
    /// The same move, press and release sent together, as one delivery to the program.
    void ClickAtOnce(int x, int y);
    /// A key by its X keysym name, after modifiers held around it: "Return", "BackSpace", "ctrl+a".
    /// Held for holdMs before its release, when given: the server repeats it meanwhile.
    void Key(const std::string& name, int holdMs = 0);
    /// Types UTF-8 text key by key; characters the keyboard lacks get a spare key of their own.
    void Type(const std::string& text);
    /// Asks the window to close as a window manager does: a WM_DELETE_WINDOW message.
    void Close(TWindowId window = 0);
    /// Asks the window manager to close the window, as a task bar does: _NET_CLOSE_WINDOW.
    void CloseThroughManager(TWindowId window = 0);
    /// Destroys the window from outside, as a tool that kills windows does.
    void Destroy(TWindowId window);
    /// Resizes the window from outside, as a user dragging its frame does without a window manager.
    void Resize(TWindowId window, int width, int height);

    /// The exit status (128 + signal when killed), or nullopt when still running after the timeout.
    std::optional<int> WaitExit(int timeoutMs = 5000);
    std::string Stdout() const;
    std::string Stderr() const;
    /// Reads stdout on from the last line returned, up to and including the first line that starts
    /// with prefix; returns it, or nullopt when none came in time.
    std::optional<std::string> WaitForLine(const std::string& prefix, int timeoutMs = 3000);
    /// The same, returning every line read: the last one is the match unless none came in time.
    std::vector<std::string> ReadUntil(const std::string& prefix, int timeoutMs = 3000);

private:
    void* XDisplay(); // the connection, opened on first use
    void Sync();
    void TapKeysym(unsigned long keysym, std::vector<unsigned long> modifiers, int holdMs = 0);

    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::string m_display;
    std::string m_dir; // holds the captured output
    void* m_x = nullptr;
    TWindowId m_lastWindow = 0;
    size_t m_stdoutRead = 0;
};

/// Milliseconds on a monotonic clock.
double NowMs();

}
