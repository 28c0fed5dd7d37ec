#pragma once

// Starting the built program from a benchmark and watching its windows come
// and go: what the start-up benchmarks share.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

namespace Korvel::Bench {

// The program started with the benchmark's environment, the given variables
// replacing their namesakes; its standard output goes nowhere.
inline pid_t spawnWith(const std::string& program, const std::vector<std::string>& own)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& mine : own) replaced = replaced || entry.rfind(mine.substr(0, mine.find('=') + 1), 0) == 0;
        if (!replaced) environment.push_back(entry);
    }
    environment.insert(environment.end(), own.begin(), own.end());
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (failed) throw std::runtime_error("cannot start " + program);
    return pid;
}

// The program beside the benchmark's build, or the one KORVEL_BENCH_PROGRAM
// names (another build's, to compare two builds on the same files).
inline std::string builtProgram()
{
    if (const char* program = std::getenv("KORVEL_BENCH_PROGRAM")) return program;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "Korvel").string();
}

// The program KORVEL_BENCH_BASELINE_PROGRAM names, to be started by turns
// with builtProgram() in one run (another build's, e.g. an earlier commit's
// built the same way): both then meet the same machine load. Empty when unset.
inline std::string baselineProgram()
{
    const char* program = std::getenv("KORVEL_BENCH_BASELINE_PROGRAM");
    return program ? program : "";
}

// The program (builtProgram() unless another is named) started in the home;
// the advertisement and update threads find no server: nothing leaves this machine.
inline pid_t startProgramIn(const std::string& home, const std::string& dataHome,
                            const std::string& program = builtProgram())
{
    return spawnWith(program, {"HOME=" + home, "XDG_DATA_HOME=" + dataHome, "http_proxy=http://127.0.0.1:9",
                               "https_proxy=http://127.0.0.1:9", "all_proxy=http://127.0.0.1:9"});
}

inline std::string titleOf(Display* display, Window window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Waits for the next event of the display, up to the deadline.
inline bool nextEvent(Display* display, XEvent& event, std::chrono::steady_clock::time_point deadline)
{
    while (!XPending(display)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, int(left));
    }
    XNextEvent(display, &event);
    return true;
}

} // namespace Korvel::Bench
