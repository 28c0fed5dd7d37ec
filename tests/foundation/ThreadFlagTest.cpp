// Flags that share the thread's one word of bits: each scope sets and puts
// back its own flag's bit only, whatever the others do meanwhile.
#include "foundation/ThreadFlag.h"

#include <gtest/gtest.h>

#include <thread>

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
