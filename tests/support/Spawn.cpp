/*
 * Starts child processes through posix_spawnp with an explicit argument vector, environment and
 * signal state. spawn gives each child the CleanSignalsAttributes, and environmentWith builds a
 * list that can serve as its environment.
 */
#include "support/Spawn.h"

#include <csignal>

extern char** environ;

namespace Korvel::Test {

CleanSignalsAttributes::CleanSignalsAttributes()
{
    posix_spawnattr_init(&m_attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&m_attributes, &none);
    posix_spawnattr_setsigdefault(&m_attributes, &all);
    // The mask and the default actions set above take effect only when these flags name them.
    posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

CleanSignalsAttributes::~CleanSignalsAttributes()
{
    posix_spawnattr_destroy(&m_attributes);
}

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            posix_spawn_file_actions_t* actions)
{
    // Both arrays borrow the strings' own buffers and must end in a null pointer.
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const CleanSignalsAttributes attributes;
    if (posix_spawnp(&pid, argv[0], actions, attributes.get(), argv.data(), envp.data()) != 0) return 0;
    return pid;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& variables)
{
    // The name keeps its "=", so "PATH=/bin" gives "PATH=" and does not match "PATHEXT=x".
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& v : variables) replaced = replaced || nameOf(*e) == nameOf(v);
        if (!replaced) environment.push_back(*e);
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}

} // namespace Korvel::Test
