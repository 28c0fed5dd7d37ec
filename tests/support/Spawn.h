#pragma once

#include <string>
#include <vector>

#include <spawn.h>
#include <sys/types.h>

namespace Korvel::Test {

// Starts a program with an argument vector and an environment, the program
// looked up on the search path when its name has no "/", with clean signals;
// 0 on failure.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            posix_spawn_file_actions_t* actions = nullptr);

// Attributes that start a child with no signal blocked and every signal's
// default action, whatever this process blocks or ignores: a server started
// with the stop signals blocked could never be stopped with them.
class CleanSignalsAttributes
{
public:
    CleanSignalsAttributes();
    ~CleanSignalsAttributes();
    CleanSignalsAttributes(const CleanSignalsAttributes&) = delete;
    CleanSignalsAttributes& operator=(const CleanSignalsAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// This process's environment with the variables given set (NAME=value), replacing any of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& variables);

} // namespace Korvel::Test
