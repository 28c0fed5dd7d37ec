#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Korvel {

// The one lock that serialises all work on the shared model between the GUI
// thread and the worker threads. It is recursive, and it knows its owner and
// how deep the owner holds it, so that whoever has to wait for a worker thread
// can give it up completely and take it back at the same depth afterwards
// (a worker that needs the lock to finish would otherwise never end).
class MainMutex
{
public:
    MainMutex() = default;
    MainMutex(const MainMutex&) = delete;
    MainMutex& operator=(const MainMutex&) = delete;

    void lock();
    bool trylock();
    // Unlocking a lock the calling thread does not hold is a programming error
    // and throws std::logic_error.
    void unlock();

    // Standard names, so std::lock_guard and std::unique_lock work too.
    bool try_lock() { return trylock(); }

    bool locked() const;
    bool heldByCurrentThread() const;
    // How many times the calling thread holds the lock (0 when it does not).
    unsigned depthOfCurrentThread() const;

    // Holds the lock for the lifetime of the object.
    class Lock
    {
    public:
        explicit Lock(MainMutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
        ~Lock() { m_mutex.unlock(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        MainMutex& m_mutex;
    };

    // Gives up every level the calling thread holds, for the lifetime of the
    // object, then takes the lock back at the same depth. Does nothing when
    // the calling thread does not hold the lock.
    class FullRelease
    {
    public:
        explicit FullRelease(MainMutex& mutex) : m_mutex(mutex), m_depth(mutex.releaseAll()) {}
        ~FullRelease() { m_mutex.reacquire(m_depth); }
        FullRelease(const FullRelease&) = delete;
        FullRelease& operator=(const FullRelease&) = delete;

    private:
        MainMutex& m_mutex;
        unsigned m_depth;
    };

private:
    unsigned releaseAll();
    void reacquire(unsigned depth);

    mutable std::mutex m_state;
    std::condition_variable m_released;
    std::thread::id m_owner;
    unsigned m_depth = 0;
};

// The one main mutex of the process. It exists before any window and outlives
// every one, so the engine and its tests lock the same mutex the window's
// command handlers hold.
MainMutex& mainMutex();

// For what is read or changed only with the main mutex held: returns when the
// calling thread holds it, and otherwise refuses the call, naming where.
// Refused, not merely reported: a read without the mutex races the worker
// that frees what it reads, once in many runs, so the breach must end the call
// every time it happens. In the test and sanitized builds the program ends
// there; in a release build std::logic_error is thrown (see MainMutex.cpp).
void requireMainMutex(const char* where);

} // namespace Korvel
