#pragma once

#include <sys/types.h>

#include <fstream>
#include <optional>
#include <string>

namespace Korvel::Test {

// The most memory the process has held at once (VmHWM in /proc/PID/status),
// in kilobytes; none when its status cannot be read. Shared by the program
// runs of the tests and the start benchmarks.
inline std::optional<long> peakMemoryKB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return std::nullopt;
}

} // namespace Korvel::Test
