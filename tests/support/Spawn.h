#pragma once

#include <string>
#include <vector>

#include <spawn.h>
#include <sys/types.h>

namespace Korvel::Test {

// Starts a program with an argument vector and an environment, the program
// looked up on the search path when its name has no "/"; 0 on failure.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            posix_spawn_file_actions_t* actions = nullptr);

// This process's environment with the variables given set (NAME=value), replacing any of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& variables);

} // namespace Korvel::Test
