// Start-up time and idle cost of a GUI program under Xvfb:
//   startup_time PROGRAM X Y RRGGBB [RUNS]
// Each run starts a fresh Xvfb, then times from exec until the screen pixel (X, Y) shows the
// colour; after the last run it lets the program settle for 0.5 s, then counts the CPU it uses
// over 5 s of idling.

#include "tests/e2e/Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// utime + stime of the process, in clock ticks.
long CpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2)); // the name may hold spaces
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

}

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: startup_time PROGRAM X Y RRGGBB [RUNS]\n");
        return 2;
    }
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    const auto colour = static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 16));
    const int runs = argc > 5 ? std::atoi(argv[5]) : 5;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        e2e::TXvfb xvfb;
        const double start = e2e::NowMs();
        e2e::TProgram program(xvfb.Display(), argv[1]);
        if (!program.WaitForPixel(x, y, colour, 10000)) {
            std::fprintf(
                stderr, "startup_time: the pixel never showed; stderr:\n%s", program.Stderr().c_str());
            return 1;
        }
        times.push_back(e2e::NowMs() - start);
        std::printf("run %d: %.1f ms\n", run + 1, times.back());
        if (run == runs - 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500)); // past the first Expose
            const long before = CpuTicks(program.Pid());
            std::this_thread::sleep_for(std::chrono::seconds(5));
            const long ticks = CpuTicks(program.Pid()) - before;
            std::printf("idle CPU over 5 s: %ld ticks (%.0f ms)\n", ticks,
                1000.0 * double(ticks) / double(sysconf(_SC_CLK_TCK)));
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("median: %.1f ms\n", times[times.size() / 2]);
    return 0;
}
