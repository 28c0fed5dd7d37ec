// When the program starts itself again with large heap pages, and with which
// tunables: the user's own choice stands.
#include "app/entry/LargeHeapPages.h"

#include <gtest/gtest.h>

using namespace Korvel;

TEST(LargeHeapPages, OnlyAKernelThatOffersThemForTheHeapIsAsked)
{
    // The brackets mark the mode in force. Both madvise and always count as an offer; a bracketed
    // never does not, even though the other two words stand in the same line.
    EXPECT_TRUE(LargeHeapPages::kernelOffers("always [madvise] never\n"));
    EXPECT_TRUE(LargeHeapPages::kernelOffers("[always] madvise never\n"));
    EXPECT_FALSE(LargeHeapPages::kernelOffers("always madvise [never]\n"));
    EXPECT_FALSE(LargeHeapPages::kernelOffers("")) << "no such settings file";
}

TEST(LargeHeapPages, TheUsersTunablesAreKeptAndAChoiceForTheHeapStands)
{
    const struct
    {
        const char* users;
        // No value means the user's string already sets glibc.malloc.hugetlb, whether to 0 or 2.
        // Otherwise the setting is appended after a colon, or stands alone when the user's string
        // is null or empty.
        std::optional<std::string> startWith;
    } cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.mxfast=0:glibc.malloc.hugetlb=2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.users ? c.users : "none");
        EXPECT_EQ(LargeHeapPages::tunablesWithLargePages(c.users), c.startWith);
    }
}
