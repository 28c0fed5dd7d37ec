// The windows asked today in vain: the user's refresh forgets every window
// that failed, however it failed, and keeps those whose page listed other
// days but not the one asked for, which a trade stands in for for good.
#include "internet/prices/UnansweredWindows.h"

#include <gtest/gtest.h>

using namespace Korvel;

TEST(UnansweredWindows, TheUsersRefreshForgetsTheFailedWindowsAndKeepsThoseListedWithoutTheDay)
{
    const Date today(2026, 12, 17);
    const UnansweredWindows::Window listed{Date(2026, 9, 1), Date(2026, 12, 1)};
    const UnansweredWindows::Window unreadable{Date(2026, 9, 2), Date(2026, 12, 2)};
    const UnansweredWindows::Window unreached{Date(2026, 9, 3), Date(2026, 12, 3)};
    UnansweredWindows windows;
    windows.addFailed(listed, today); // a request of the window that failed before
    windows.addListedWithoutTheDay(listed, today);
    windows.addFailed(unreadable, today);
    windows.addFailed(unreached, today);

    EXPECT_FALSE(windows.failed(listed, today)) << "the site answered it, listing other days";
    EXPECT_TRUE(windows.failed(unreadable, today));
    EXPECT_TRUE(windows.failed(unreached, today));
    EXPECT_FALSE(windows.failed(unreached, Date(2026, 12, 18))) << "a new day asks again anyway";
    EXPECT_TRUE(windows.listedWithout(Date(2026, 9, 1), today));
    EXPECT_TRUE(windows.listedWithout(Date(2026, 12, 1), today));
    EXPECT_FALSE(windows.listedWithout(Date(2026, 12, 2), today)) << "a day of failed windows only";
    EXPECT_FALSE(windows.listedWithout(Date(2026, 10, 1), Date(2026, 12, 18))) << "a new day asks again";

    EXPECT_TRUE(windows.forgetFailed());
    for (const auto& failed : {unreadable, unreached}) {
        EXPECT_FALSE(windows.contains(failed, today));
        EXPECT_FALSE(windows.failed(failed, today));
    }
    EXPECT_TRUE(windows.contains(listed, today));
    EXPECT_TRUE(windows.listedWithout(Date(2026, 10, 1), today));
    EXPECT_FALSE(windows.forgetFailed()) << "nothing left to ask again";
}
