// The windows asked today in vain: the user's refresh forgets every window
// that failed, however it failed, and keeps those the site listed with no
// rows, for the day and in the file.
#include "internet/prices/UnansweredWindows.h"

#include <gtest/gtest.h>

using namespace Korvel;

TEST(UnansweredWindows, TheUsersRefreshForgetsTheFailedWindowsAndKeepsThoseListedEmpty)
{
    const Date today(2026, 12, 17);
    const UnansweredWindows::Window empty{Date(2026, 9, 1), Date(2026, 12, 1)};
    const UnansweredWindows::Window unreadable{Date(2026, 9, 2), Date(2026, 12, 2)};
    const UnansweredWindows::Window unreached{Date(2026, 9, 3), Date(2026, 12, 3)};
    UnansweredWindows windows;
    windows.addListedNoRows(empty, today);
    windows.addFailed(empty, today); // a request of the window that failed before
    windows.addFailed(unreadable, today);
    windows.addFailed(unreached, today);
    const String text = windows.text(today);

    EXPECT_FALSE(windows.failed(empty, today)) << "the site answered it with no rows";
    EXPECT_TRUE(windows.failed(unreadable, today));
    EXPECT_TRUE(windows.failed(unreached, today));
    EXPECT_FALSE(windows.failed(unreached, Date(2026, 12, 18))) << "a new day asks again anyway";

    EXPECT_TRUE(windows.forgetFailed());
    for (const auto& failed : {unreadable, unreached}) {
        EXPECT_FALSE(windows.contains(failed, today));
        EXPECT_FALSE(windows.failed(failed, today));
    }
    EXPECT_TRUE(windows.contains(empty, today));
    EXPECT_EQ(windows.text(today), text);
    EXPECT_FALSE(windows.forgetFailed()) << "nothing left to ask again";
}
