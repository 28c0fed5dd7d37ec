#include "foundation/MainMutex.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#define KORVEL_SANITIZED 1
#endif

namespace Korvel {

MainMutex& mainMutex()
{
    static MainMutex mutex;
    return mutex;
}

namespace {

// The test builds (no NDEBUG) and the sanitized ones end the program at the
// breach, with the calling stack where a sanitizer can print it: no catch on
// the way, not even a catch (...) that marks a view as failed, can hide it
// from a test. A release build throws std::logic_error instead, which refuses
// the call before it touches the shared model: no catch (const Exception&)
// takes it for a price not known or a failed cell, so no figure is computed
// from a racing read. Where something stands every failure off (a panel that
// could not be built, the updater's pass) the user sees a failure and the
// program goes on, its records intact; elsewhere it ends the program as any
// unexpected error does.
[[noreturn]] void refuseWithoutMainMutex(const char* where)
{
    const std::string message = std::string(where) + " called without the main mutex held";
#if defined(NDEBUG) && !defined(KORVEL_SANITIZED)
    throw std::logic_error(message);
#else
    std::fprintf(stderr, "%s\n", message.c_str());
#ifdef KORVEL_SANITIZED
    __sanitizer_print_stack_trace();
#endif
    std::abort();
#endif
}

} // namespace

void requireMainMutex(const char* where)
{
    if (!mainMutex().heldByCurrentThread()) refuseWithoutMainMutex(where);
}

void MainMutex::lock()
{
    std::unique_lock<std::mutex> state(m_state);
    const std::thread::id self = std::this_thread::get_id();
    if (m_depth > 0 && m_owner == self) {
        ++m_depth;
        return;
    }
    m_released.wait(state, [this] { return m_depth == 0; });
    m_owner = self;
    m_depth = 1;
}

bool MainMutex::trylock()
{
    std::lock_guard<std::mutex> state(m_state);
    const std::thread::id self = std::this_thread::get_id();
    if (m_depth > 0 && m_owner != self) return false;
    m_owner = self;
    ++m_depth;
    return true;
}

void MainMutex::unlock()
{
    std::unique_lock<std::mutex> state(m_state);
    if (m_depth == 0 || m_owner != std::this_thread::get_id())
        throw std::logic_error("MainMutex::unlock - the calling thread does not hold the lock");
    if (--m_depth > 0) return;
    m_owner = std::thread::id();
    state.unlock();
    m_released.notify_one();
}

bool MainMutex::locked() const
{
    std::lock_guard<std::mutex> state(m_state);
    return m_depth > 0;
}

bool MainMutex::heldByCurrentThread() const
{
    return depthOfCurrentThread() > 0;
}

unsigned MainMutex::depthOfCurrentThread() const
{
    std::lock_guard<std::mutex> state(m_state);
    return (m_depth > 0 && m_owner == std::this_thread::get_id()) ? m_depth : 0;
}

unsigned MainMutex::releaseAll()
{
    std::unique_lock<std::mutex> state(m_state);
    if (m_depth == 0 || m_owner != std::this_thread::get_id()) return 0;
    const unsigned depth = m_depth;
    m_depth = 0;
    m_owner = std::thread::id();
    state.unlock();
    m_released.notify_one();
    return depth;
}

void MainMutex::reacquire(unsigned depth)
{
    if (depth == 0) return;
    std::unique_lock<std::mutex> state(m_state);
    m_released.wait(state, [this] { return m_depth == 0; });
    m_owner = std::this_thread::get_id();
    m_depth = depth;
}

} // namespace Korvel
