// The slots of an element: kept in order while the array grows, moved whole,
// each made and given up exactly once (the sanitizers see a slot lost or
// freed twice).
#include "foundation/xml/SlotArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvel;

namespace {

// A slot with room of its own, as an element's slot holds its children.
struct NamedSlot
{
    std::string name;
    std::vector<int> children;
};

std::vector<std::string> names(const SlotArray<NamedSlot>& slots)
{
    std::vector<std::string> result;
    for (const NamedSlot& slot : slots) result.push_back(slot.name);
    return result;
}

} // namespace

TEST(SlotArray, KeepsItsSlotsInOrderThroughGrowthMovesAndClearing)
{
    SlotArray<NamedSlot> slots;
    EXPECT_TRUE(slots.empty());
    EXPECT_EQ(slots.data(), nullptr);
    EXPECT_EQ(slots.begin(), slots.end());

    slots.reserve(2);
    EXPECT_EQ(slots.capacity(), 2u);
    for (int n = 1; n <= 9; ++n) // grows past the room reserved, twice
        slots.push_back(NamedSlot{"a long slot name, kept apart " + std::to_string(n), std::vector<int>(n, n)});
    ASSERT_EQ(slots.size(), 9u);
    EXPECT_GE(slots.capacity(), 9u);
    EXPECT_EQ(slots.back().name, "a long slot name, kept apart 9");
    EXPECT_EQ(slots.data()[3].children, std::vector<int>(4, 4));

    SlotArray<NamedSlot> moved(std::move(slots));
    EXPECT_TRUE(slots.empty());
    EXPECT_EQ(moved.size(), 9u);
    EXPECT_EQ(names(moved).front(), "a long slot name, kept apart 1");

    SlotArray<NamedSlot> other;
    other.push_back(NamedSlot{"replaced", {1}});
    other = std::move(moved);
    EXPECT_EQ(names(other).size(), 9u);

    const size_t room = other.capacity();
    other.clear();
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(other.capacity(), room); // the room is kept for the next registrations
    other.push_back(NamedSlot{"again", {}});
    EXPECT_EQ(names(other), std::vector<std::string>{"again"});
}
