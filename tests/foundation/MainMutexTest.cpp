#include "foundation/MainMutex.h"
#include "foundation/QuietMode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace Korvel;

TEST(MainMutex, IsRecursiveAndKnowsItsDepth)
{
    MainMutex mutex;
    EXPECT_FALSE(mutex.locked());
    {
        MainMutex::Lock outer(mutex);
        MainMutex::Lock inner(mutex);
        EXPECT_EQ(mutex.depthOfCurrentThread(), 2u);
        EXPECT_TRUE(mutex.heldByCurrentThread());
        std::thread other([&] {
            EXPECT_FALSE(mutex.trylock());
            EXPECT_EQ(mutex.depthOfCurrentThread(), 0u);
            EXPECT_TRUE(mutex.locked());
        });
        other.join();
    }
    EXPECT_FALSE(mutex.locked());
    EXPECT_EQ(mutex.depthOfCurrentThread(), 0u);
}

TEST(MainMutex, UnlockWithoutHoldingItIsRefused)
{
    MainMutex mutex;
    EXPECT_THROW(mutex.unlock(), std::logic_error);
    MainMutex::Lock held(mutex);
    std::thread other([&] { EXPECT_THROW(mutex.unlock(), std::logic_error); });
    other.join();
    EXPECT_EQ(mutex.depthOfCurrentThread(), 1u);
}

// A worker that needs the lock to finish must be able to end while the thread
// waiting for it holds the lock three deep.
TEST(MainMutex, FullReleaseLetsAWorkerFinishWhileTheWaiterHoldsItThreeDeep)
{
    MainMutex mutex;
    std::atomic<bool> workerHadLock{false};
    MainMutex::Lock one(mutex);
    MainMutex::Lock two(mutex);
    MainMutex::Lock three(mutex);
    std::thread worker([&] {
        MainMutex::Lock lock(mutex);
        workerHadLock = true;
    });
    {
        MainMutex::FullRelease release(mutex);
        EXPECT_EQ(mutex.depthOfCurrentThread(), 0u);
        worker.join();
    }
    EXPECT_TRUE(workerHadLock);
    EXPECT_EQ(mutex.depthOfCurrentThread(), 3u);
}

TEST(MainMutex, FullReleaseWithoutHoldingTheLockChangesNothing)
{
    MainMutex mutex;
    {
        MainMutex::FullRelease release(mutex);
        EXPECT_FALSE(mutex.locked());
    }
    EXPECT_FALSE(mutex.locked());
}

// What is read only under the main mutex is refused to a thread that does
// not hold it, also while another thread does: the breach shows every time,
// not only when the other thread happens to change what is read.
TEST(MainMutex, WhatNeedsItIsRefusedToAThreadThatDoesNotHoldIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto callWithout = [](bool otherThreadHolds) {
        std::atomic<bool> held{false}, done{false};
        std::thread holder;
        if (otherThreadHolds) {
            holder = std::thread([&] {
                MainMutex::Lock lock(mainMutex());
                held = true;
                while (!done) std::this_thread::yield();
            });
            while (!held) std::this_thread::yield();
        }
        try {
            requireMainMutex("KorvelInternet::getCachedPrice");
        } catch (...) {
            done = true;
            if (holder.joinable()) holder.join();
            throw;
        }
        done = true;
        if (holder.joinable()) holder.join();
    };
    {
        MainMutex::Lock lock(mainMutex());
        requireMainMutex("held by the caller");
    }
    for (bool otherThreadHolds : {false, true}) {
        SCOPED_TRACE(otherThreadHolds ? "another thread holds it" : "nobody holds it");
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        EXPECT_THROW(callWithout(otherThreadHolds), std::logic_error);
#else
        EXPECT_DEATH(callWithout(otherThreadHolds),
                     "KorvelInternet::getCachedPrice called without the main mutex held");
#endif
    }
}

TEST(QuietMode, GuardsSetItAndRestoreItEvenThroughAnException)
{
    ASSERT_FALSE(quietMode());
    try {
        QuietModeGuard outer;
        EXPECT_TRUE(quietMode());
        {
            QuietModeGuard inner;
            EXPECT_TRUE(quietMode());
        }
        EXPECT_TRUE(quietMode()) << "an inner guard must not clear the outer one's setting";
        throw std::runtime_error("failure while quiet");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(quietMode());
}

// A worker's quiet stretch must not silence the GUI thread, and the GUI thread's
// must outlive a wait for a worker with the mutex released.
TEST(QuietMode, EachThreadHasItsOwn)
{
    MainMutex mutex;
    MainMutex::Lock held(mutex);
    QuietModeGuard commandIsQuiet;
    bool workerSawQuiet = true;
    bool workerWasQuietWhileHolding = false;
    std::thread worker([&] {
        MainMutex::Lock lock(mutex);
        workerSawQuiet = quietMode();
        QuietModeGuard quiet;
        workerWasQuietWhileHolding = quietMode();
    });
    {
        MainMutex::FullRelease release(mutex);
        worker.join();
    }
    EXPECT_FALSE(workerSawQuiet) << "the command's setting leaked to the worker";
    EXPECT_TRUE(workerWasQuietWhileHolding);
    EXPECT_TRUE(quietMode()) << "the worker's guard cleared the command's setting";
}
