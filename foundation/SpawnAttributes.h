#pragma once

#include <spawn.h>

namespace Korvel {

// What every program Korvel starts begins with: no signal blocked, and a
// broken pipe at its default, which the program itself ignores. The
// program's own threads keep the requests to end (SIGTERM, SIGINT, SIGHUP)
// blocked so that one thread alone receives them, and a started program would
// otherwise inherit that mask and could not be stopped in the usual way.
class SpawnAttributes
{
public:
    SpawnAttributes();
    ~SpawnAttributes();
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

} // namespace Korvel
