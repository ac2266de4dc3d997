// Whole-program figures of GUI programs under Xvfb, measured side by side:
//   program_figures RUNS PROGRAM TITLE X Y RRGGBB [PROGRAM TITLE X Y RRGGBB]...
// Each run starts every program once, in turn (the order alternating from run to run), each on a
// fresh Xvfb of its own, and times from exec until the screen pixel (X, Y) shows the colour. In
// the last run each program then idles for 5 s, watched for CPU time and wake-ups, and its peak
// resident memory is read just before it is asked to close (WM_DELETE_WINDOW to the window of
// that title). The first program is the reference the others are compared with.

#include "tests/e2e/Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct TSubject {
    std::string Path, Title;
    int X = 0, Y = 0;
    uint32_t Colour = 0;
    std::vector<double> FirstFrameMs;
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

// One start of one program; false when its first frame never showed.
bool Measure(TSubject& subject, bool idle)
{
    e2e::TXvfb xvfb;
    const double start = e2e::NowMs();
    e2e::TProgram program(xvfb.Display(), subject.Path);
    if (!program.WaitForPixel(subject.X, subject.Y, subject.Colour, 10000)) {
        std::fprintf(stderr, "program_figures: %s never showed its first frame; stderr:\n%s",
            subject.Path.c_str(), program.Stderr().c_str());
        return false;
    }
    subject.FirstFrameMs.push_back(e2e::NowMs() - start);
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

}

int main(int argc, char** argv)
{
    if (argc < 7 || (argc - 2) % 5 != 0) {
        std::fprintf(
            stderr, "usage: program_figures RUNS PROGRAM TITLE X Y RRGGBB [PROGRAM TITLE X Y RRGGBB]...\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<TSubject> subjects;
    for (int i = 2; i + 4 < argc; i += 5) {
        TSubject s;
        s.Path = argv[i];
        s.Title = argv[i + 1];
        s.X = std::atoi(argv[i + 2]);
        s.Y = std::atoi(argv[i + 3]);
        s.Colour = static_cast<uint32_t>(std::strtoul(argv[i + 4], nullptr, 16));
        subjects.push_back(std::move(s));
    }
    for (int run = 0; run < runs; ++run) {
        for (size_t k = 0; k < subjects.size(); ++k) {
            TSubject& s = subjects[run % 2 ? subjects.size() - 1 - k : k];
            if (!Measure(s, run == runs - 1))
                return 1;
        }
    }
    const double reference = Median(subjects.front().FirstFrameMs);
    const double referencePeak
        = Median(std::vector<double>(subjects.front().PeakKiB.begin(), subjects.front().PeakKiB.end()));
    std::printf("%-18s %9s %9s %9s %6s %9s %8s %10s %8s %8s %7s %5s\n", "program", "median", "min", "max",
        "ratio", "peak MiB", "+MiB", "idle CPU", "(ticks)", "wake-ups", "threads", "exit");
    for (const TSubject& s : subjects) {
        const double peak = Median(std::vector<double>(s.PeakKiB.begin(), s.PeakKiB.end()));
        const std::string name = s.Path.substr(s.Path.rfind('/') + 1);
        std::printf("%-18s %7.1fms %7.1fms %7.1fms %5.2fx %9.1f %8.1f %8.2fms %6.0fms %8ld %7d %5d\n",
            name.c_str(), Median(s.FirstFrameMs),
            *std::min_element(s.FirstFrameMs.begin(), s.FirstFrameMs.end()),
            *std::max_element(s.FirstFrameMs.begin(), s.FirstFrameMs.end()),
            Median(s.FirstFrameMs) / reference, peak / 1024.0, (peak - referencePeak) / 1024.0, s.IdleCpuMs,
            s.IdleTicksMs, s.IdleWakeUps, s.Threads, s.ExitStatus);
    }
    std::printf(
        "first frame: median of %d runs each, exec to the pixel on screen; ratio to the first program\n"
        "peak: VmHWM before closing; idle: 5 s after the first frame (+0.5 s settling), all threads;\n"
        "wake-ups: voluntary context switches (involuntary:",
        runs);
    for (const TSubject& s : subjects)
        std::printf(" %ld", s.IdleInvoluntary);
    std::printf(")\n");
    return 0;
}
