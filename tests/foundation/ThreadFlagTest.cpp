// Flags that share the thread's one word of bits: each scope sets and puts
// back its own flag's bit only, whatever the others do meanwhile.
#include "foundation/ThreadFlag.h"

#include "foundation/QuietMode.h"
#include "foundation/UnrequestedWork.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace Korvel;

TEST(ThreadFlag, EachScopeSetsAndRestoresItsOwnFlagOnly)
{
    static const ThreadFlag first;
    static const ThreadFlag second;
    {
        const ThreadFlag::Scope firstSet(first, true);
        EXPECT_TRUE(first.isSet());
        EXPECT_FALSE(second.isSet()) << "setting one flag set another";
        {
            const ThreadFlag::Scope secondSet(second, true);
            const ThreadFlag::Scope firstCleared(first, false);
            EXPECT_FALSE(first.isSet());
            EXPECT_TRUE(second.isSet()) << "clearing one flag cleared another";
        }
        EXPECT_TRUE(first.isSet()) << "the inner scope did not put back the outer one's value";
        EXPECT_FALSE(second.isSet());
        bool seenOnAnotherThread = true;
        std::thread([&] { seenOnAnotherThread = first.isSet(); }).join();
        EXPECT_FALSE(seenOnAnotherThread) << "a thread saw another's flag";
    }
    EXPECT_FALSE(first.isSet());
    EXPECT_FALSE(second.isSet());
}

// Flags beyond the first two: a bit handed out again once a few are taken
// shows only when a third flag or more sets another's. The program's own
// flags are among them, each of its own too.
TEST(ThreadFlag, EveryFlagMadeHasABitNoOtherShares)
{
    static const ThreadFlag made[5];
    const auto flagsSet = [] {
        std::vector<std::string> set;
        for (size_t i = 0; i < std::size(made); ++i)
            if (made[i].isSet()) set.push_back("flag " + std::to_string(i));
        if (quietMode()) set.push_back("quiet mode");
        if (unrequestedWork()) set.push_back("unrequested work");
        return set;
    };
    for (size_t i = 0; i < std::size(made); ++i) {
        const ThreadFlag::Scope set(made[i], true);
        EXPECT_EQ(flagsSet(), std::vector<std::string>{"flag " + std::to_string(i)});
    }
    {
        const QuietModeGuard quiet;
        EXPECT_EQ(flagsSet(), std::vector<std::string>{"quiet mode"});
    }
    {
        const UnrequestedWorkGuard unrequested;
        EXPECT_EQ(flagsSet(), std::vector<std::string>{"unrequested work"});
    }
    EXPECT_TRUE(flagsSet().empty());
}
