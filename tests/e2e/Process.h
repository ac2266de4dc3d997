#pragma once

// Child processes of the end-to-end tests: started with their output in files, stopped by PID,
// never outliving the test.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

/// An argument vector as exec takes it.
struct TArgv {
    std::vector<std::string> Strings;
    std::vector<char*> Pointers;

    explicit TArgv(std::vector<std::string> args);
};

/// Whom a child runs as, when not as the test itself.
struct TUser {
    uid_t Uid = 0;
    gid_t Gid = 0;
};

/// Forks and execs with stdout and stderr sent to the files (or /dev/null for an empty name),
/// `keepFd` left open across the exec, as `user` when given, stdin from `inFd` when given. The
/// child only sets up its descriptors before exec; it dies with the test process, never outliving it.
pid_t Spawn(const TArgv& argv, char* const* env, const std::string& out, const std::string& err,
    int keepFd = -1, const TUser* user = nullptr, int inFd = -1);
/// Waits for the child up to timeoutMs; its status as an exit code, 128 + signal when killed.
std::optional<int> Reap(pid_t pid, int timeoutMs);
/// Kills the child and its group, and reaps it.
void Stop(pid_t pid);
/// LSAN_OPTIONS entries for a child: libdbus leaks a buffer when it cannot autolaunch a session
/// bus, as on a server with no desktop session (SDL asks for one at start-up), and a sanitizer
/// build must not count that as the program's. The suppressions file goes into dir.
std::string LeakSuppressions(const std::string& dir);
/// A new private folder for a test's files.
std::string MakeTempDir();
/// The whole file, "" when it cannot be read.
std::string ReadFile(const std::string& path);

}
