// The pool that hands out element objects a block at a time.
#include "foundation/xml/ElementPool.h"
#include "foundation/xml/XMLElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace Korvel;

namespace {

// An element class of its own, so these tests own the whole pool.
class PooledLeaf : public XMLElement
{
public:
    PooledLeaf() : XMLElement(constantTag) { ++constructed; }
    ~PooledLeaf() override { ++destroyed; }
    static XMLElement* create() { return ElementPool<PooledLeaf>::instance().create(); }
    void release() override { ElementPool<PooledLeaf>::instance().recycle(this); }
    static int constructed;
    static int destroyed;
};

int PooledLeaf::constructed = 0;
int PooledLeaf::destroyed = 0;

ElementPool<PooledLeaf>& pool()
{
    return ElementPool<PooledLeaf>::instance();
}

} // namespace

TEST(ElementPoolTest, BuildsOnceReusesAndFreesAtTheEnd)
{
    ASSERT_EQ(pool().blockCount(), 0u);
    XMLElement* first = PooledLeaf::create();
    EXPECT_EQ(PooledLeaf::constructed, 100); // a whole block, built once
    first->setValue(u"1.5");
    first->release();
    XMLElement* again = PooledLeaf::create();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->value().empty());
    EXPECT_EQ(PooledLeaf::constructed, 100);

    // Freeing while an element is still in use would leave its owner dangling: refused.
    EXPECT_FALSE(pool().freePool());
    EXPECT_EQ(PooledLeaf::destroyed, 0);
    EXPECT_EQ(pool().blockCount(), 1u);

    again->release();
    EXPECT_TRUE(pool().freePool());
    EXPECT_EQ(PooledLeaf::destroyed, 100);
    EXPECT_EQ(pool().blockCount(), 0u);
    EXPECT_EQ(pool().freeCount(), 0u);

    // A pool freed early simply starts again.
    XMLElement* later = PooledLeaf::create();
    EXPECT_EQ(pool().blockCount(), 1u);
    later->release();
    EXPECT_TRUE(pool().freePool());
}

TEST(ElementPoolTest, HandsOutEachObjectOnce)
{
    std::vector<XMLElement*> taken;
    for (int i = 0; i < 250; ++i) taken.push_back(PooledLeaf::create());
    EXPECT_EQ(pool().blockCount(), 3u);
    std::vector<XMLElement*> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (XMLElement* element : taken) element->release();
    EXPECT_EQ(pool().inUseCount(), 0u);
    EXPECT_EQ(pool().freeCount(), 300u);
    EXPECT_TRUE(pool().freePool());
}

// Once the program's end is declared, an element released is neither emptied
// nor taken back, and its block stays: the trees the end drops cost nothing
// element by element. The declaration holds for the rest of the process, so
// it is made in a child process of its own.
TEST(ElementPoolTest, ElementsReleasedAfterTheProgramsEndAreLeftToTheProcess)
{
    EXPECT_EXIT(
        {
            XMLElement* kept = PooledLeaf::create();
            kept->setValue(u"1.5");
            const size_t inUse = pool().inUseCount();
            const size_t free = pool().freeCount();
            const int destroyed = PooledLeaf::destroyed;
            leavePooledElementsToProcessEnd();
            kept->release();
            const bool leftAsItWas = pool().inUseCount() == inUse && pool().freeCount() == free &&
                                     kept->value() == u"1.5" && !pool().freePool() && PooledLeaf::destroyed == destroyed;
            std::_Exit(leftAsItWas ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
