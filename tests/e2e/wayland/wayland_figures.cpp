// Whole-program figures on sway, headless, side by side:
//   wayland_figures RUNS SUBJECT...
//   SUBJECT: LABEL PROGRAM ENV X Y RRGGBB
// Each run starts every program once, in turn, each on a fresh sway of its own, and times from
// exec until the screen pixel (X, Y) shows the colour (read through grim, so a few milliseconds
// late alike for all); the CPU the program used by then is read at that moment. ENV is "-" or
// NAME=value entries separated by commas. In the last run each program then idles for 5 s,
// watched for CPU time and wake-ups, and its peak resident memory is read before the compositor
// closes its window. The first subject is the one the others are compared with.

#include "tests/e2e/wayland/Compositor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using namespace e2e;

namespace {

struct TSubject {
    std::string Label, Path;
    std::vector<std::string> Env;
    int X = 0, Y = 0;
    uint32_t Colour = 0;
    std::vector<double> FirstFrameMs, CpuMs;
    long PeakKiB = 0, IdleWakeUps = 0;
    double IdleCpuMs = 0;
    int Status = -1;
};

// CPU time in ns over every thread, and voluntary context switches (wake-ups from sleep).
std::pair<long long, long> Usage(pid_t pid)
{
    long long ns = 0;
    long switches = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task/";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        std::ifstream schedstat(entry.path() / "schedstat");
        long long taskNs = 0;
        if (schedstat >> taskNs)
            ns += taskNs;
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:"))
                switches += std::atol(line.c_str() + 24);
    }
    return { ns, switches };
}

long PeakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::atol(line.c_str() + 6);
    return 0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Start(TSubject& s, bool last)
{
    TCompositor sway(TShell::Sway);
    const double start = NowMs();
    TWaylandProgram program(sway, s.Path, {}, s.Env);
    while (!sway.WaitForPixel(s.X, s.Y, s.Colour, 0)) {
        if (NowMs() - start > 20000 || program.WaitExit(0)) {
            std::fprintf(stderr, "%s: no first frame; %s\n", s.Label.c_str(), program.Stderr().c_str());
            std::exit(1);
        }
    }
    s.FirstFrameMs.push_back(NowMs() - start);
    s.CpuMs.push_back(static_cast<double>(Usage(program.Pid()).first) / 1e6);
    if (!last)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // late start-up work settles
    const auto before = Usage(program.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const auto after = Usage(program.Pid());
    s.IdleCpuMs = static_cast<double>(after.first - before.first) / 1e6;
    s.IdleWakeUps = after.second - before.second;
    s.PeakKiB = PeakKiB(program.Pid());
    sway.CloseFocused();
    s.Status = program.WaitExit(10000).value_or(-1);
}

}

int main(int argc, char** argv)
{
    if (argc < 3 || (argc - 2) % 6 != 0) {
        std::fprintf(stderr, "usage: wayland_figures RUNS LABEL PROGRAM ENV X Y RRGGBB...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<TSubject> subjects;
    for (int i = 2; i + 5 < argc; i += 6) {
        TSubject s;
        s.Label = argv[i];
        s.Path = argv[i + 1];
        if (std::string(argv[i + 2]) != "-") {
            std::istringstream env(argv[i + 2]);
            for (std::string entry; std::getline(env, entry, ',');)
                s.Env.push_back(entry);
        }
        s.X = std::atoi(argv[i + 3]);
        s.Y = std::atoi(argv[i + 4]);
        s.Colour = static_cast<uint32_t>(std::strtoul(argv[i + 5], nullptr, 16));
        subjects.push_back(std::move(s));
    }
    for (int run = 0; run < runs; ++run)
        for (size_t k = 0; k < subjects.size(); ++k) // the order alternating from run to run
            Start(subjects[run % 2 ? subjects.size() - 1 - k : k], run == runs - 1);
    const TSubject& anchor = subjects.front();
    std::printf("%-16s %18s %14s %14s %12s %9s %7s\n", "program", "first frame ms", "cpu to it ms",
        "peak RSS KiB", "idle cpu ms", "wake-ups", "status");
    for (const TSubject& s : subjects) {
        const double frame = Median(s.FirstFrameMs), cpu = Median(s.CpuMs);
        char ratio[64] = "";
        if (&s != &anchor)
            std::snprintf(ratio, sizeof ratio, "  (%.2fx, %.2fx, %.2fx)", frame / Median(anchor.FirstFrameMs),
                cpu / Median(anchor.CpuMs),
                static_cast<double>(s.PeakKiB) / static_cast<double>(anchor.PeakKiB));
        std::printf("%-16s %8.1f [%4.0f-%4.0f] %14.1f %14ld %12.1f %9ld %7d%s\n", s.Label.c_str(), frame,
            *std::min_element(s.FirstFrameMs.begin(), s.FirstFrameMs.end()),
            *std::max_element(s.FirstFrameMs.begin(), s.FirstFrameMs.end()), cpu, s.PeakKiB, s.IdleCpuMs,
            s.IdleWakeUps, s.Status, ratio);
    }
    std::printf("ratios: first frame, CPU to it, peak RSS, to %s\n", anchor.Label.c_str());
    return 0;
}
