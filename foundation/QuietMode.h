#pragma once

#include <atomic>

namespace Korvel {

// Set while a worker thread holds the main mutex and works on shared data, and
// around the online switch: the price service then shows no status text and no
// wait cursor and asks no question. Only QuietModeGuard sets it.
extern std::atomic<bool> quietMode;

// Sets quietMode for its lifetime and restores the value it found, so an
// exception on the way out can never leave the program quiet.
class QuietModeGuard
{
public:
    QuietModeGuard() : m_previous(quietMode.exchange(true)) {}
    ~QuietModeGuard() { quietMode.store(m_previous); }
    QuietModeGuard(const QuietModeGuard&) = delete;
    QuietModeGuard& operator=(const QuietModeGuard&) = delete;

private:
    bool m_previous;
};

} // namespace Korvel
