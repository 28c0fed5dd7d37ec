// The children of an element's slot: one held within the list, more in room of
// their own, in order through every change.
#include "foundation/xml/ChildList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Korvel;

namespace {

XMLElement* child(int n)
{
    return reinterpret_cast<XMLElement*>(std::uintptr_t(n) * 16);
}

std::vector<XMLElement*> contents(const ChildList& list)
{
    return std::vector<XMLElement*>(list.begin(), list.end());
}

} // namespace

TEST(ChildList, KeepsItsChildrenInOrderThroughEveryChange)
{
    ChildList list;
    EXPECT_TRUE(list.empty());
    list.push_back(child(1));
    EXPECT_EQ(contents(list), (std::vector<XMLElement*>{child(1)}));
    for (int n = 2; n <= 9; ++n) list.push_back(child(n));
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list.front(), child(1));
    EXPECT_EQ(list.back(), child(9));
    EXPECT_EQ(list[4], child(5));

    list.erase(list.begin() + 4);
    list.erase(list.begin());
    list.pop_back();
    EXPECT_EQ(contents(list), (std::vector<XMLElement*>{child(2), child(3), child(4), child(6), child(7), child(8)}));

    ChildList copy(list);
    ChildList single;
    single.push_back(child(42));
    single.swap(list);
    EXPECT_EQ(contents(list), (std::vector<XMLElement*>{child(42)}));
    EXPECT_EQ(contents(single), contents(copy));

    ChildList moved(std::move(single));
    EXPECT_EQ(contents(moved), contents(copy));
    copy = list;
    EXPECT_EQ(contents(copy), (std::vector<XMLElement*>{child(42)}));
    moved.clear();
    EXPECT_TRUE(moved.empty());
    moved.push_back(child(7));
    EXPECT_EQ(contents(moved), (std::vector<XMLElement*>{child(7)}));
}

// A list that gives up its first child at every turn, as a holding's parcels
// are sold first-recorded-first, keeps the rest in order while its room is
// used again, moved, copied and cleared.
TEST(ChildList, GivingUpTheFirstChildAtEveryTurnKeepsTheRestInOrder)
{
    ChildList list;
    std::vector<XMLElement*> expected;
    for (int n = 1; n <= 5; ++n) {
        list.push_back(child(n));
        expected.push_back(child(n));
    }
    for (int n = 6; n <= 1000; ++n) {
        list.push_back(child(n));
        expected.push_back(child(n));
        if (n % 3 != 0) {
            list.erase(list.begin());
            expected.erase(expected.begin());
        }
        if (n % 97 == 0) {
            list.erase(list.begin() + 2);
            expected.erase(expected.begin() + 2);
        }
        ASSERT_EQ(contents(list), expected) << "after child " << n;
    }
    const ChildList copy(list);
    EXPECT_EQ(contents(copy), expected);
    while (!list.empty()) list.erase(list.begin());
    list.push_back(child(7));
    EXPECT_EQ(contents(list), (std::vector<XMLElement*>{child(7)}));
    list.clear();
    for (int n = 1; n <= 3; ++n) list.push_back(child(n));
    list.erase(list.begin());
    EXPECT_EQ(contents(list), (std::vector<XMLElement*>{child(2), child(3)}));
}
