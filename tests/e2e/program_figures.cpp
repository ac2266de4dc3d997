// Whole-program figures of GUI programs under Xvfb, measured side by side:
//   program_figures RUNS CLICKS SUBJECT...
//   SUBJECT: LABEL PROGRAM ENV TITLE X Y RRGGBB CLICK
// Each run starts every program once, in turn (the order alternating from run to run), each on a
// fresh Xvfb of its own, and times from exec until the screen pixel (X, Y) shows the colour; the
// CPU the program used by then is read at that moment. ENV is "-" or NAME=value for the program's
// environment, or several of them separated by commas; "%u" in one becomes a number of its own
// for each start (a fresh cache folder each time, say). In the last run each program then idles for 5 s,
// watched for CPU time and wake-ups, and its peak resident memory is read just before it is asked to close
// (WM_DELETE_WINDOW to the window of that title). CLICK is "-" or X1,Y1,X2,Y2,PX,PY,C1,C2: after the runs the
// program is started once more, behind a counter of X round trips, and clicked CLICKS times through XTEST,
// alternately at (X1, Y1) and (X2, Y2), each click awaited until the pixel (PX, PY) shows C1 or
// C2; the round trips and CPU per click follow. The first two subjects are the references the
// others are compared with.

#include "tests/e2e/Harness.h"
#include "tests/e2e/RoundTripCounter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct TClicks {
    int X[2] = {}, Y[2] = {}, ProbeX = 0, ProbeY = 0;
    uint32_t Colour[2] = {};
};

struct TSubject {
    std::string Label, Path, Title;
    std::vector<std::string> Env;
    int X = 0, Y = 0;
    uint32_t Colour = 0;
    std::optional<TClicks> Clicks;
    std::vector<double> FirstFrameMs, FirstFrameCpuMs;
    double RoundTripsPerClick = -1, RepliesPerClick = -1, CpuUsPerClick = -1;
    std::vector<long> PeakKiB;
    // From the idle run.
    double IdleCpuMs = 0, IdleTicksMs = 0;
    long IdleWakeUps = 0, IdleInvoluntary = 0;
    int Threads = 0;
    int ExitStatus = -1;
};

std::vector<std::string> Tasks(pid_t pid)
{
    std::vector<std::string> tasks;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                tasks.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    return tasks;
}

// A "Name:   value kB" field of a status file, 0 when absent.
long StatusField(const std::string& path, const std::string& name)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(name + ":"))
            return std::atol(line.c_str() + name.size() + 1);
    return 0;
}

// What every thread of the process has used so far: CPU time in ns from schedstat (exact),
// utime + stime in clock ticks from stat (what ps shows), and context switches.
struct TUsage {
    long long CpuNs = 0;
    long Ticks = 0;
    long Voluntary = 0, Involuntary = 0;
};

TUsage Usage(pid_t pid)
{
    TUsage usage;
    for (const std::string& task : Tasks(pid)) {
        std::ifstream schedstat(task + "/schedstat");
        long long ns = 0;
        if (schedstat >> ns)
            usage.CpuNs += ns;
        std::ifstream statFile(task + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        if (const auto close = stat.rfind(')'); close != std::string::npos) {
            std::istringstream fields(stat.substr(close + 2)); // the name may hold spaces
            std::string field;
            for (int i = 3; fields >> field && i <= 15; ++i)
                if (i == 14 || i == 15)
                    usage.Ticks += std::stol(field);
        }
        usage.Voluntary += StatusField(task + "/status", "voluntary_ctxt_switches");
        usage.Involuntary += StatusField(task + "/status", "nonvoluntary_ctxt_switches");
    }
    return usage;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The subject's environment for one start, each "%u" a number used by no other start.
std::vector<std::string> StartEnv(const TSubject& subject)
{
    static unsigned starts = 0;
    const std::string number = std::to_string(getpid()) + "-" + std::to_string(++starts);
    std::vector<std::string> env = subject.Env;
    for (std::string& e : env)
        for (size_t at; (at = e.find("%u")) != std::string::npos;)
            e.replace(at, 2, number);
    return env;
}

// One start of one program; false when its first frame never showed.
bool Measure(TSubject& subject, bool idle)
{
    e2e::TXvfb xvfb;
    const double start = e2e::NowMs();
    e2e::TProgram program(xvfb.Display(), subject.Path, {}, StartEnv(subject));
    if (!program.WaitForPixel(subject.X, subject.Y, subject.Colour, 10000)) {
        std::fprintf(stderr, "program_figures: %s never showed its first frame; stderr:\n%s",
            subject.Path.c_str(), program.Stderr().c_str());
        return false;
    }
    subject.FirstFrameMs.push_back(e2e::NowMs() - start);
    subject.FirstFrameCpuMs.push_back(double(Usage(program.Pid()).CpuNs) / 1e6);
    const std::string status = "/proc/" + std::to_string(program.Pid()) + "/status";
    if (idle) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // past the first Expose
        const TUsage before = Usage(program.Pid());
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const TUsage after = Usage(program.Pid());
        subject.IdleCpuMs = double(after.CpuNs - before.CpuNs) / 1e6;
        subject.IdleTicksMs = 1000.0 * double(after.Ticks - before.Ticks) / double(sysconf(_SC_CLK_TCK));
        subject.IdleWakeUps = after.Voluntary - before.Voluntary;
        subject.IdleInvoluntary = after.Involuntary - before.Involuntary;
        subject.Threads = static_cast<int>(Tasks(program.Pid()).size());
    }
    subject.PeakKiB.push_back(StatusField(status, "VmHWM"));
    if (const e2e::TWindowId window = program.WaitForWindow(subject.Title, 1000))
        program.Close(window);
    subject.ExitStatus = program.WaitExit(5000).value_or(-1);
    return true;
}

// One start behind the round-trip counter, clicked `clicks` times; false when a click never showed.
bool MeasureClicks(TSubject& subject, int clicks)
{
    e2e::TXvfb xvfb;
    e2e::TRoundTripCounter counter(xvfb.Display());
    e2e::TProgram program(counter.Display(), subject.Path, {}, StartEnv(subject));
    // The pixels are watched, and the clicks sent, on a connection of our own to the server itself.
    e2e::TProgram watcher(xvfb.Display(), "true");
    if (!watcher.WaitForPixel(subject.X, subject.Y, subject.Colour, 10000)) {
        std::fprintf(stderr,
            "program_figures: %s never showed its first frame behind the counter; stderr:\n%s",
            subject.Path.c_str(), program.Stderr().c_str());
        return false;
    }
    const TClicks& c = *subject.Clicks;
    // One click of each kind first, so nothing done once (the keyboard, a first paint) counts.
    for (int k = 0; k < 2; ++k) {
        watcher.Click(c.X[k], c.Y[k]);
        watcher.WaitForPixel(c.ProbeX, c.ProbeY, c.Colour[k], 5000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long trips = counter.RoundTrips(), replies = counter.Replies();
    const long long cpu = Usage(program.Pid()).CpuNs;
    for (int i = 0; i < clicks; ++i) {
        const int k = i % 2;
        watcher.Click(c.X[k], c.Y[k]);
        if (!watcher.WaitForPixel(c.ProbeX, c.ProbeY, c.Colour[k], 5000)) {
            std::fprintf(
                stderr, "program_figures: click %d on %s never showed\n", i + 1, subject.Label.c_str());
            return false;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the last release
    subject.RoundTripsPerClick = double(counter.RoundTrips() - trips) / clicks;
    subject.RepliesPerClick = double(counter.Replies() - replies) / clicks;
    subject.CpuUsPerClick = double(Usage(program.Pid()).CpuNs - cpu) / 1e3 / clicks;
    if (const e2e::TWindowId window = watcher.WaitForWindow(subject.Title, 1000))
        watcher.Close(window);
    program.WaitExit(5000);
    return true;
}

std::optional<TClicks> ParseClicks(const std::string& text)
{
    if (text == "-")
        return std::nullopt;
    TClicks c;
    unsigned c1 = 0, c2 = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%x,%x", &c.X[0], &c.Y[0], &c.X[1], &c.Y[1], &c.ProbeX,
            &c.ProbeY, &c1, &c2)
        != 8)
        return std::nullopt;
    c.Colour[0] = c1;
    c.Colour[1] = c2;
    return c;
}

std::string Ratio(double value, double reference)
{
    if (value < 0 || reference <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", value / reference);
    return text;
}

}

int main(int argc, char** argv)
{
    constexpr int kFields = 8;
    if (argc < 3 + 2 * kFields || (argc - 3) % kFields != 0) {
        std::fprintf(
            stderr, "usage: program_figures RUNS CLICKS LABEL PROGRAM ENV TITLE X Y RRGGBB CLICK...\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const int clicks = std::max(2, std::atoi(argv[2]));
    std::vector<TSubject> subjects;
    std::string entry;
    for (int i = 3; i + kFields - 1 < argc; i += kFields) {
        TSubject s;
        s.Label = argv[i];
        s.Path = argv[i + 1];
        if (std::string(argv[i + 2]) != "-")
            for (std::stringstream entries(argv[i + 2]); std::getline(entries, entry, ',');)
                s.Env.push_back(entry);
        s.Title = argv[i + 3];
        s.X = std::atoi(argv[i + 4]);
        s.Y = std::atoi(argv[i + 5]);
        s.Colour = static_cast<uint32_t>(std::strtoul(argv[i + 6], nullptr, 16));
        s.Clicks = ParseClicks(argv[i + 7]);
        subjects.push_back(std::move(s));
    }
    for (int run = 0; run < runs; ++run) {
        for (size_t k = 0; k < subjects.size(); ++k) {
            TSubject& s = subjects[run % 2 ? subjects.size() - 1 - k : k];
            if (!Measure(s, run == runs - 1))
                return 1;
        }
    }
    for (TSubject& s : subjects)
        if (s.Clicks && !MeasureClicks(s, clicks))
            return 1;

    const auto median = [](const std::vector<double>& v) { return Median(v); };
    const auto peak
        = [](const TSubject& s) { return Median(std::vector<double>(s.PeakKiB.begin(), s.PeakKiB.end())); };
    const TSubject& sdl = subjects[0];
    const TSubject& xlib = subjects[1];
    std::printf("%-14s %22s %7s %7s %9s %7s %7s %8s %7s %7s %8s %6s %6s %9s %7s %4s\n", "program",
        "first frame (min-max)", "/SDL2", "/Xlib", "CPU (1st)", "/SDL2", "/Xlib", "peak MiB", "/SDL2",
        "/Xlib", "idle CPU", "wakes", "RT/clk", "CPU/click", "/Xlib", "exit");
    for (const TSubject& s : subjects) {
        char frame[40];
        std::snprintf(frame, sizeof frame, "%.1f (%.1f-%.1f) ms", median(s.FirstFrameMs),
            *std::min_element(s.FirstFrameMs.begin(), s.FirstFrameMs.end()),
            *std::max_element(s.FirstFrameMs.begin(), s.FirstFrameMs.end()));
        char trips[16] = "-", cpu[24] = "-";
        if (s.RoundTripsPerClick >= 0) {
            std::snprintf(trips, sizeof trips, "%.2f", s.RoundTripsPerClick);
            std::snprintf(cpu, sizeof cpu, "%.0f us", s.CpuUsPerClick);
        }
        std::printf("%-14s %22s %7s %7s %6.1f ms %7s %7s %8.1f %7s %7s %5.2f ms %6ld %6s %9s %7s %4d\n",
            s.Label.c_str(), frame, Ratio(median(s.FirstFrameMs), median(sdl.FirstFrameMs)).c_str(),
            Ratio(median(s.FirstFrameMs), median(xlib.FirstFrameMs)).c_str(), median(s.FirstFrameCpuMs),
            Ratio(median(s.FirstFrameCpuMs), median(sdl.FirstFrameCpuMs)).c_str(),
            Ratio(median(s.FirstFrameCpuMs), median(xlib.FirstFrameCpuMs)).c_str(), peak(s) / 1024.0,
            Ratio(peak(s), peak(sdl)).c_str(), Ratio(peak(s), peak(xlib)).c_str(), s.IdleCpuMs, s.IdleWakeUps,
            trips, cpu, Ratio(s.CpuUsPerClick, xlib.CpuUsPerClick).c_str(), s.ExitStatus);
    }
    std::printf(
        "first frame: median (min-max) of %d interleaved runs, exec to the pixel on screen; CPU (1st): all\n"
        "threads' CPU time by then; peak: VmHWM before closing; idle: 5 s after the first frame (+0.5 s\n"
        "settling), all threads, wake-ups as voluntary context switches; RT/clk: X round trips per click\n"
        "(replies per click:",
        runs);
    for (const TSubject& s : subjects)
        if (s.RepliesPerClick >= 0)
            std::printf(" %s %.2f", s.Label.c_str(), s.RepliesPerClick);
    std::printf("), CPU/click: over %d XTEST clicks, each awaited on screen\n", clicks);
    return 0;
}
