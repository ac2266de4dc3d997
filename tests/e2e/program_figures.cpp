// Whole-program figures of GUI programs under Xvfb, measured side by side:
//   program_figures RUNS CLICKS [--target FIGURE:SUBJECT[/REFERENCE]<=LIMIT]... SUBJECT...
//   SUBJECT: LABEL PROGRAM ENV TITLE X Y RRGGBB CLICK
// Each run starts every program once, in turn (the order alternating from run to run), each on a
// fresh Xvfb of its own, and times from exec until the screen pixel (X, Y) shows the colour; the
// CPU the program used by then is read at that moment. ENV is "-" or NAME=value for the program's
// environment, or several of them separated by commas; "%u" in one becomes a number of its own
// for each start (a fresh cache folder each time, say); "xvfb:depth=16" and "xvfb:noshm" set up
// the subject's server instead (a 16-bit screen, no MIT-SHM). In the last run each program then
// idles for 5 s, watched for CPU time and wake-ups. Peak resident memory is read just before it is
// asked to close (WM_DELETE_WINDOW to the window of that title). CLICK is "-" or
// X1,Y1,X2,Y2,PX,PY,C1,C2: in each run the program is then started once more, behind a counter of
// X round trips and pictures, and clicked CLICKS times through XTEST (move, press and release
// together), alternately at (X1, Y1) and (X2, Y2), each click awaited until the pixel (PX, PY)
// shows C1 or C2; the round trips, wake-ups and CPU per click follow, and the pictures sent until
// the first frame. Programs other than the first two are then resized from outside in steps, out
// and back: the pixels sent per step against the window's area, the slowest step against the
// median one, and the resident memory after shrinking back against before. The first two subjects
// are the references the others are compared with. A target compares the median of a figure (or of
// its ratio to the reference's in the same run) with its limit, and says ok or OFF TARGET.

#include "tests/e2e/Harness.h"
#include "tests/e2e/RoundTripCounter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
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

// Per figure, one value per run: "first_frame", "cpu_per_click", ...
using TFigures = std::map<std::string, std::vector<double>>;

struct TSubject {
    std::string Label, Path, Title;
    std::vector<std::string> Env;
    int Depth = 24;
    std::vector<std::string> XvfbOptions;
    int X = 0, Y = 0;
    uint32_t Colour = 0;
    std::optional<TClicks> Clicks;
    bool Resizes = false; // resized from outside after the clicks
    TFigures Figures;
    // From the idle run.
    double IdleCpuMs = 0, IdleTicksMs = 0;
    long IdleWakeUps = 0, IdleInvoluntary = 0;
    int Threads = 0;
    int ExitStatus = -1;
};

// A figure of a subject, or its ratio to another's in the same run, against a limit.
struct TTarget {
    std::string Figure, Subject, Reference;
    double Limit = 0;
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
    e2e::TXvfb xvfb(1280, 1024, subject.Depth, subject.XvfbOptions);
    const double start = e2e::NowMs();
    e2e::TProgram program(xvfb.Display(), subject.Path, {}, StartEnv(subject));
    if (!program.WaitForPixel(subject.X, subject.Y, subject.Colour, 10000)) {
        std::fprintf(stderr, "program_figures: %s never showed its first frame; stderr:\n%s",
            subject.Path.c_str(), program.Stderr().c_str());
        return false;
    }
    subject.Figures["first_frame"].push_back(e2e::NowMs() - start);
    subject.Figures["cpu_first"].push_back(double(Usage(program.Pid()).CpuNs) / 1e6);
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
    subject.Figures["peak_mib"].push_back(double(StatusField(status, "VmHWM")) / 1024.0);
    if (const e2e::TWindowId window = program.WaitForWindow(subject.Title, 1000))
        program.Close(window);
    subject.ExitStatus = program.WaitExit(5000).value_or(-1);
    return true;
}

// Waits until no picture has passed the counter for a while (at most timeoutMs); the time of the
// last one, or 0 when none came after `since`.
double Settled(const e2e::TRoundTripCounter& counter, double since, int quietMs, int timeoutMs)
{
    const double end = e2e::NowMs() + timeoutMs;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const double last = counter.LastPutMs(), now = e2e::NowMs();
        if ((last > since && now - last >= quietMs) || now >= end)
            return last > since ? last : 0;
    }
}

// The window resized from outside in steps, out by kSteps and back: pixels sent per step against
// its area, the slowest step against the median, resident memory after against before.
bool MeasureResize(TSubject& subject, e2e::TProgram& watcher, e2e::TRoundTripCounter& counter, pid_t pid)
{
    constexpr int kSteps = 16, kStep = 24;
    const e2e::TWindowId window = watcher.WaitForWindow(subject.Title, 1000);
    if (!window)
        return false;
    const e2e::TGeometry start = watcher.Geometry(window);
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    const long rssBefore = StatusField(status, "VmRSS");
    std::vector<double> damage, times;
    for (int i = 1; i <= 2 * kSteps; ++i) {
        const int k = i <= kSteps ? i : 2 * kSteps - i;
        const int width = start.Width + k * kStep, height = start.Height + k * kStep;
        const long long pixels = counter.PutPixels();
        const double sent = e2e::NowMs();
        watcher.Resize(window, width, height);
        const double last = Settled(counter, sent, 40, 3000);
        if (last == 0) {
            std::fprintf(stderr, "program_figures: %s sent nothing after a resize to %dx%d\n",
                subject.Label.c_str(), width, height);
            return false;
        }
        damage.push_back(double(counter.PutPixels() - pixels) / (double(width) * height));
        times.push_back(last - sent);
    }
    subject.Figures["damage_per_step"].push_back(Median(damage));
    subject.Figures["step_spike"].push_back(*std::max_element(times.begin(), times.end()) / Median(times));
    subject.Figures["memory_after_shrink"].push_back(
        double(StatusField(status, "VmRSS")) / double(rssBefore));
    return true;
}

// One start behind the round-trip counter, clicked `clicks` times; false when a click never showed.
bool MeasureClicks(TSubject& subject, int clicks)
{
    e2e::TXvfb xvfb(1280, 1024, subject.Depth, subject.XvfbOptions);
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
    // The whole pictures sent at start: by the first frame and whatever follows it at once.
    Settled(counter, 0, 150, 1000);
    if (const e2e::TWindowId window = watcher.WaitForWindow(subject.Title, 1000)) {
        const e2e::TGeometry g = watcher.Geometry(window);
        subject.Figures["presents_at_start"].push_back(
            double(counter.PutPixels()) / (double(g.Width) * g.Height));
    }
    const TClicks& c = *subject.Clicks;
    // One click of each kind first, so nothing done once (the keyboard, a first paint) counts.
    for (int k = 0; k < 2; ++k) {
        watcher.ClickAtOnce(c.X[k], c.Y[k]);
        watcher.WaitForPixel(c.ProbeX, c.ProbeY, c.Colour[k], 5000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long trips = counter.RoundTrips();
    const TUsage before = Usage(program.Pid());
    for (int i = 0; i < clicks; ++i) {
        const int k = i % 2;
        watcher.ClickAtOnce(c.X[k], c.Y[k]);
        if (!watcher.WaitForPixel(c.ProbeX, c.ProbeY, c.Colour[k], 5000)) {
            std::fprintf(
                stderr, "program_figures: click %d on %s never showed\n", i + 1, subject.Label.c_str());
            return false;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the last release
    const TUsage after = Usage(program.Pid());
    subject.Figures["trips_per_click"].push_back(double(counter.RoundTrips() - trips) / clicks);
    subject.Figures["cpu_per_click"].push_back(double(after.CpuNs - before.CpuNs) / 1e3 / clicks);
    subject.Figures["wakes_per_click"].push_back(double(after.Voluntary - before.Voluntary) / clicks);
    if (subject.Resizes && !MeasureResize(subject, watcher, counter, program.Pid()))
        return false;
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

std::optional<TTarget> ParseTarget(const std::string& text)
{
    // FIGURE:SUBJECT[/REFERENCE]<=LIMIT
    const size_t colon = text.find(':'), le = text.find("<=");
    if (colon == std::string::npos || le == std::string::npos || le < colon)
        return std::nullopt;
    TTarget t;
    t.Figure = text.substr(0, colon);
    const std::string who = text.substr(colon + 1, le - colon - 1);
    const size_t slash = who.find('/');
    t.Subject = who.substr(0, slash);
    if (slash != std::string::npos)
        t.Reference = who.substr(slash + 1);
    t.Limit = std::atof(text.c_str() + le + 2);
    return t;
}

// A figure's values, none when it was not measured.
const std::vector<double>& Values(const TSubject& s, const std::string& figure)
{
    static const std::vector<double> none;
    const auto it = s.Figures.find(figure);
    return it == s.Figures.end() ? none : it->second;
}

const TSubject* Find(const std::vector<TSubject>& subjects, const std::string& label)
{
    for (const TSubject& s : subjects)
        if (s.Label == label)
            return &s;
    return nullptr;
}

// "median (min-max)" of the values, and how far apart the extremes are against the median.
std::string Spread(const std::vector<double>& v, const char* format, double& disagreement)
{
    if (v.empty()) {
        disagreement = 0;
        return "-";
    }
    const double m = Median(v), lo = *std::min_element(v.begin(), v.end()),
                 hi = *std::max_element(v.begin(), v.end());
    disagreement = m > 0 ? (hi - lo) / m : 0;
    char text[96];
    const std::string f = std::string(format) + " (" + format + "-" + format + ")";
    std::snprintf(text, sizeof text, f.c_str(), m, lo, hi);
    return text;
}

// One line per target: the median of the runs' values or ratios, their spread, the verdict.
void PrintTarget(const std::vector<TSubject>& subjects, const TTarget& t)
{
    const TSubject* s = Find(subjects, t.Subject);
    const TSubject* r = t.Reference.empty() ? nullptr : Find(subjects, t.Reference);
    const std::string name = t.Figure + ", " + t.Subject + (r ? " / " + t.Reference : "");
    const auto missing
        = [&] { std::printf("  %-46s no figures  OFF TARGET (<= %.2f)\n", name.c_str(), t.Limit); };
    if (!s || (!t.Reference.empty() && !r) || !s->Figures.count(t.Figure)
        || (r && !r->Figures.count(t.Figure)))
        return missing();
    std::vector<double> values = s->Figures.at(t.Figure);
    if (r) {
        const std::vector<double>& ref = r->Figures.at(t.Figure);
        if (ref.size() != values.size())
            return missing();
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = ref[i] > 0 ? values[i] / ref[i] : 0;
    }
    if (values.empty())
        return missing();
    double disagreement = 0;
    const std::string spread = Spread(values, r ? "%.2fx" : "%.2f", disagreement);
    const double median = Median(values);
    char note[48] = "";
    if (values.size() > 1 && disagreement > 0.2)
        std::snprintf(note, sizeof note, "  runs disagree by %.0f %%", disagreement * 100);
    std::printf("  %-46s %-24s %-10s (<= %.2f)%s\n", name.c_str(), spread.c_str(),
        median <= t.Limit ? "ok" : "OFF TARGET", t.Limit, note);
}

}

int main(int argc, char** argv)
{
    constexpr int kFields = 8;
    std::vector<TTarget> targets;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 2; i + 1 < args.size() && args[i] == "--target";) {
        const std::optional<TTarget> t = ParseTarget(args[i + 1]);
        if (!t) {
            std::fprintf(stderr, "program_figures: a target is FIGURE:SUBJECT[/REFERENCE]<=LIMIT, not %s\n",
                args[i + 1].c_str());
            return 2;
        }
        targets.push_back(*t);
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    }
    if (args.size() < 2 + 2 * kFields || (args.size() - 2) % kFields != 0) {
        std::fprintf(stderr,
            "usage: program_figures RUNS CLICKS [--target FIGURE:SUBJECT[/REFERENCE]<=LIMIT]... "
            "LABEL PROGRAM ENV TITLE X Y RRGGBB CLICK...\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(args[0].c_str()));
    const int clicks = std::max(2, std::atoi(args[1].c_str()));
    std::vector<TSubject> subjects;
    std::string entry;
    for (size_t i = 2; i + kFields - 1 < args.size(); i += kFields) {
        TSubject s;
        s.Label = args[i];
        s.Path = args[i + 1];
        if (args[i + 2] != "-")
            for (std::stringstream entries(args[i + 2]); std::getline(entries, entry, ',');) {
                if (entry == "xvfb:noshm")
                    s.XvfbOptions = { "-extension", "MIT-SHM" };
                else if (entry.starts_with("xvfb:depth="))
                    s.Depth = std::atoi(entry.c_str() + 11);
                else
                    s.Env.push_back(entry);
            }
        s.Title = args[i + 3];
        s.X = std::atoi(args[i + 4].c_str());
        s.Y = std::atoi(args[i + 5].c_str());
        s.Colour = static_cast<uint32_t>(std::strtoul(args[i + 6].c_str(), nullptr, 16));
        s.Clicks = ParseClicks(args[i + 7]);
        s.Resizes = s.Clicks && subjects.size() >= 2;
        subjects.push_back(std::move(s));
    }
    for (int run = 0; run < runs; ++run) {
        for (size_t k = 0; k < subjects.size(); ++k) {
            TSubject& s = subjects[run % 2 ? subjects.size() - 1 - k : k];
            if (!Measure(s, run == runs - 1))
                return 1;
        }
        for (size_t k = 0; k < subjects.size(); ++k) {
            TSubject& s = subjects[run % 2 ? subjects.size() - 1 - k : k];
            if (s.Clicks && !MeasureClicks(s, clicks))
                return 1;
        }
    }

    const auto median = [](const TSubject& s, const char* figure) {
        const auto it = s.Figures.find(figure);
        return it == s.Figures.end() || it->second.empty() ? -1.0 : Median(it->second);
    };
    const auto ratio = [&](const TSubject& s, const TSubject& reference, const char* figure) {
        const double v = median(s, figure), r = median(reference, figure);
        if (v < 0 || r <= 0)
            return std::string("-");
        char text[32];
        std::snprintf(text, sizeof text, "%.2fx", v / r);
        return std::string(text);
    };
    const TSubject& sdl = subjects[0];
    const TSubject& xlib = subjects[1];
    std::printf("%-12s %24s %6s %6s %17s %6s %8s %6s %8s %5s %6s %19s %6s %6s %4s\n", "program",
        "first frame (min-max)", "/SDL2", "/Xlib", "CPU (1st)", "/Xlib", "peak MiB", "/SDL2", "idle CPU",
        "wakes", "RT/clk", "CPU/click (min-max)", "/Xlib", "wk/clk", "exit");
    for (const TSubject& s : subjects) {
        double d = 0;
        const std::string frame = Spread(Values(s, "first_frame"), "%.1f", d);
        const std::string cpu = Spread(Values(s, "cpu_first"), "%.1f", d);
        const std::string click = s.Clicks ? Spread(Values(s, "cpu_per_click"), "%.0f", d) : "-";
        char trips[16] = "-", wakes[16] = "-";
        if (s.Clicks) {
            std::snprintf(trips, sizeof trips, "%.2f", median(s, "trips_per_click"));
            std::snprintf(wakes, sizeof wakes, "%.2f", median(s, "wakes_per_click"));
        }
        std::printf("%-12s %21s ms %6s %6s %14s ms %6s %8.1f %6s %5.2f ms %5ld %6s %16s us %6s %6s %4d\n",
            s.Label.c_str(), frame.c_str(), ratio(s, sdl, "first_frame").c_str(),
            ratio(s, xlib, "first_frame").c_str(), cpu.c_str(), ratio(s, xlib, "cpu_first").c_str(),
            median(s, "peak_mib"), ratio(s, sdl, "peak_mib").c_str(), s.IdleCpuMs, s.IdleWakeUps, trips,
            click.c_str(), s.Clicks ? ratio(s, xlib, "cpu_per_click").c_str() : "-", wakes, s.ExitStatus);
    }
    std::printf(
        "first frame: median (min-max) of %d interleaved runs, exec to the pixel on screen; CPU (1st): all\n"
        "threads' CPU time by then; peak: VmHWM before closing; idle: 5 s after the first frame (+0.5 s\n"
        "settling), all threads, wake-ups as voluntary context switches; RT/clk: X round trips per click;\n"
        "CPU/click, wk/clk: CPU and wake-ups per click over %d XTEST clicks a run, each awaited on screen\n",
        runs, clicks);
    for (const TSubject& s : subjects)
        if (s.Resizes) {
            double d = 0;
            std::printf(
                "%s resized out and back in steps: %s of the window's area sent per step, slowest step "
                "%s x the median, memory after %s x before\n",
                s.Label.c_str(), Spread(Values(s, "damage_per_step"), "%.2f", d).c_str(),
                Spread(Values(s, "step_spike"), "%.2f", d).c_str(),
                Spread(Values(s, "memory_after_shrink"), "%.2f", d).c_str());
        }
    if (!targets.empty()) {
        std::printf("\ntargets, each from the median of the runs (ratios: run by run, interleaved):\n");
        for (const TTarget& t : targets)
            PrintTarget(subjects, t);
    }
    return 0;
}
