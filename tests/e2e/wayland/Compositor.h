#pragma once

// End-to-end tests on real Wayland compositors, headless and drawn in software: sway (wlroots)
// and weston, each on a runtime folder of its own, run with their clients as an unprivileged user
// when the tests run as root (sway refuses root). Input comes from clients of the compositor's
// own protocols (wtype's virtual keyboard, our virtual pointer), pixels from its screenshots.

#include "tests/e2e/Harness.h"
#include "tests/e2e/Process.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

enum class TShell { Sway, Weston };

/// A headless compositor with one output of 1280 x 1024 device pixels; stopped by PID. On sway
/// every window floats at the output's top-left without a border, so its client area starts at
/// (0, 0), and the output may have a scale (sway only).
class TCompositor {
public:
    /// Starts it and waits for its socket; throws std::runtime_error otherwise.
    explicit TCompositor(TShell shell, int scale = 1);
    ~TCompositor();
    TCompositor(const TCompositor&) = delete;
    TCompositor& operator=(const TCompositor&) = delete;

    TShell Shell() const { return m_shell; }
    /// A folder the clients may write to.
    const std::string& Dir() const { return m_dir; }

    /// Starts a client with its output in the files and env's NAME=value entries added, each in
    /// place of the session's entry of that name (HOME, say).
    pid_t Start(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
        const std::vector<std::string>& env = {}, int inFd = -1) const;
    /// Runs a short command to its end: its stdout, or nullopt when it failed or took too long.
    std::optional<std::string> Run(const std::vector<std::string>& argv, int timeoutMs = 10000) const;
    /// The screen's pixels of a rectangle of device pixels as 0x00RRGGBB, row by row; empty when
    /// they cannot be had.
    std::vector<uint32_t> Pixels(int x, int y, int width, int height) const;
    /// Polls the pixel until it has the value; false when it did not in time.
    bool WaitForPixel(int x, int y, uint32_t value, int timeoutMs = 5000) const;
    /// Keys and text through wtype, e.g. { "-k", "Tab", "7" } or { "-M", "ctrl", "a", "-m", "ctrl" }.
    void Keys(const std::vector<std::string>& args) const;
    /// Asks the focused window to close, as a compositor's close binding does (sway only).
    void CloseFocused() const;

private:
    std::vector<std::string> ClientEnv(const std::vector<std::string>& extra) const;
    std::vector<uint32_t> SwayPixels(int x, int y, int width, int height) const;
    std::vector<uint32_t> WestonPixels(int x, int y, int width, int height) const;

    TShell m_shell;
    int m_scale;
    std::string m_dir; // the session's home, with the runtime folder inside
    std::string m_socket;
    pid_t m_pid = -1;
};

/// A program run as a client of the compositor, its stdout and stderr captured.
class TWaylandProgram {
public:
    TWaylandProgram(const TCompositor& compositor, const std::string& path,
        const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {});
    /// Kills it by PID if it still runs.
    ~TWaylandProgram();
    TWaylandProgram(const TWaylandProgram&) = delete;
    TWaylandProgram& operator=(const TWaylandProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    /// The exit status (128 + signal when killed), or nullopt when still running after the timeout.
    std::optional<int> WaitExit(int timeoutMs = 5000);
    std::string Stdout() const;
    std::string Stderr() const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::string m_dir;
};

/// A pointer device of the compositor's seat (the virtual_pointer client), in output pixels.
class TVirtualPointer {
public:
    explicit TVirtualPointer(const TCompositor& compositor);
    ~TVirtualPointer();
    TVirtualPointer(const TVirtualPointer&) = delete;
    TVirtualPointer& operator=(const TVirtualPointer&) = delete;

    void Move(int x, int y);
    void Press(TButton button);
    void Release(TButton button);
    void Click(int x, int y, TButton button = TButton::Left);

private:
    void Send(const std::string& line);

    pid_t m_pid = -1;
    int m_in = -1;
    std::string m_out;
    size_t m_answers = 0;
};

}
