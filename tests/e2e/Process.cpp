#include "tests/e2e/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

double Now()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

constexpr auto kPoll = std::chrono::milliseconds(2);

}

TArgv::TArgv(std::vector<std::string> args)
    : Strings(std::move(args))
{
    for (std::string& s : Strings)
        Pointers.push_back(s.data());
    Pointers.push_back(nullptr);
}

pid_t Spawn(const TArgv& argv, char* const* env, const std::string& out, const std::string& err, int keepFd,
    const TUser* user, int inFd)
{
    const char* outPath = out.empty() ? "/dev/null" : out.c_str();
    const char* errPath = err.empty() ? "/dev/null" : err.c_str();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
    if (pid > 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A group of its own, so that Stop also ends what the program forked (a helper it starts,
    // or a forked child stuck before its exec), which would otherwise outlive the test.
    setpgid(0, 0);
    if (getppid() != parent)
        _exit(127);
    const int in = inFd >= 0 ? inFd : open("/dev/null", O_RDONLY);
    const int o = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0)
        _exit(127);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);
    if (user && (setgroups(0, nullptr) != 0 || setgid(user->Gid) != 0 || setuid(user->Uid) != 0))
        _exit(126);
    execvpe(argv.Pointers[0], argv.Pointers.data(), env);
    _exit(127);
}

// Waits for the child up to timeoutMs; its status as an exit code, 128 + signal when killed.
std::optional<int> Reap(pid_t pid, int timeoutMs)
{
    const double end = Now() + timeoutMs;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0)
            return -1;
        if (Now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(kPoll);
    }
}

void Stop(pid_t pid)
{
    kill(-pid, SIGKILL); // the child's group, see Spawn
    kill(pid, SIGKILL); // in case it had not made its group yet
    Reap(pid, 5000);
}

std::string LeakSuppressions(const std::string& dir)
{
    const std::string path = dir + "/lsan.supp";
    std::ofstream(path) << "leak:libdbus-1.so\n";
    return "suppressions=" + path + ":print_suppressions=0";
}

std::string MakeTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory: " + std::string(std::strerror(errno)));
    return pattern;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}
