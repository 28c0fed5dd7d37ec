// The arena of the records trees' elements: blocks that never overlap, given
// back and handed out again, room reused by the next load once no block is in
// use, and regions the kernel is asked to back with large pages.
#include "foundation/xml/ElementArena.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace Korvel;

namespace {

struct Block
{
    unsigned char* start;
    size_t size;
};

// Blocks of assorted sizes, each filled with a byte of its own.
std::vector<Block> filledBlocks(ElementArena& arena, const std::vector<size_t>& sizes)
{
    std::vector<Block> blocks;
    for (size_t i = 0; i < sizes.size(); ++i) {
        auto* start = static_cast<unsigned char*>(arena.allocate(sizes[i]));
        std::memset(start, int(i % 251), sizes[i]);
        blocks.push_back({start, sizes[i]});
    }
    return blocks;
}

bool holdsItsOwnByte(const Block& block, size_t index)
{
    return std::all_of(block.start, block.start + block.size,
                       [&](unsigned char byte) { return byte == index % 251; });
}

// The "THPeligible" line of /proc/self/smaps for the mapping that holds the address.
std::string largePageEligibility(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inMapping = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') inMapping = from <= at && at < to;
        if (inMapping && line.rfind("THPeligible:", 0) == 0) return line.substr(line.find_last_of(' ') + 1);
    }
    return "";
}

} // namespace

TEST(ElementArena, BlocksAreAlignedApartAndHandedOutAgainOnceGivenBack)
{
    ElementArena arena;
    std::vector<size_t> sizes;
    for (size_t i = 0; i < 8000; ++i) sizes.push_back(1 + (i * 37) % 700); // about 2.8 MB
    sizes.push_back(ElementArena::largestBlock);
    sizes.push_back(ElementArena::largestBlock - 1);
    const std::vector<Block> blocks = filledBlocks(arena, sizes);
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i].start) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(holdsItsOwnByte(blocks[i], i)) << "block " << i << " was written over";
    }
    EXPECT_EQ(arena.blocksInUse(), blocks.size());
    EXPECT_GE(arena.regionCount(), 2u) << "the blocks take more than one region";

    // Given back, a block of the same size in steps is the next one handed out.
    arena.release(blocks[10].start, blocks[10].size);
    arena.release(blocks[20].start, blocks[20].size);
    EXPECT_EQ(arena.blocksInUse(), blocks.size() - 2);
    EXPECT_EQ(arena.allocate(blocks[20].size), blocks[20].start);
    EXPECT_EQ(arena.allocate(blocks[10].size), blocks[10].start);
    for (size_t i = 0; i < blocks.size(); ++i) arena.release(blocks[i].start, blocks[i].size);
    EXPECT_EQ(arena.blocksInUse(), 0u);
    EXPECT_EQ(arena.bytesInUse(), 0u);
}

// A tree loaded, freed and loaded again, as a reload of the records does,
// takes the same room each time: the room the last load touched.
TEST(ElementArena, ALoadAfterEveryBlockIsGivenBackReusesTheSameRoom)
{
    ElementArena arena;
    const std::vector<size_t> sizes(40000, 96); // about two regions' worth
    size_t regionsOfALoad = 0;
    unsigned char* firstBlock = nullptr;
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        const std::vector<Block> blocks = filledBlocks(arena, sizes);
        if (load == 0) {
            regionsOfALoad = arena.regionCount();
            firstBlock = blocks.front().start;
        }
        EXPECT_EQ(arena.regionCount(), regionsOfALoad);
        EXPECT_EQ(blocks.front().start, firstBlock);
        EXPECT_EQ(arena.bytesInUse(), sizes.size() * 96);
        for (size_t i = 0; i < blocks.size(); ++i) ASSERT_TRUE(holdsItsOwnByte(blocks[i], i));
        for (const Block& block : blocks) arena.release(block.start, block.size);
        EXPECT_EQ(arena.blocksInUse(), 0u);
    }
    EXPECT_GE(regionsOfALoad, 2u);
}

TEST(ElementArena, RegionsAreAskedToBeBackedByLargePages)
{
    std::ifstream modeFile("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(modeFile, mode);
    if (mode.find("[never]") != std::string::npos || mode.empty())
        GTEST_SKIP() << "this kernel offers no large pages to programs";
    ElementArena arena;
    void* block = arena.allocate(64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % ElementArena::regionBytes, 0u);
    EXPECT_EQ(largePageEligibility(block), "1");
    arena.release(block, 64);
}

#if defined(__SANITIZE_ADDRESS__)
// A block given back, and room never handed out, is poisoned, so that a
// stale pointer into the records tree is reported as a heap block's would be.
TEST(ElementArena, RoomNotHandedOutIsPoisoned)
{
    ElementArena arena;
    auto* block = static_cast<unsigned char*>(arena.allocate(40));
    EXPECT_FALSE(__asan_region_is_poisoned(block, 40));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 48)) << "the room after the block";
    auto* other = arena.allocate(40);
    arena.release(block, 40);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 39));
    EXPECT_EQ(arena.allocate(33), block);
    EXPECT_FALSE(__asan_region_is_poisoned(block, 48));
    arena.release(block, 33);
    arena.release(other, 40);
}
#endif
