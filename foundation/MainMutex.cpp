#include "foundation/MainMutex.h"

#include <stdexcept>

namespace Korvel {

MainMutex& mainMutex()
{
    static MainMutex mutex;
    return mutex;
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
