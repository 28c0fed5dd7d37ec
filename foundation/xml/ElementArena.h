#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace Korvel {

// Small blocks carved from regions of 2 MB that the kernel is asked to back
// with large pages. A long history's records tree is over a million small
// blocks, some hundred megabytes made at once at the start; on many machines
// (virtual ones above all) the first touch of each 4 KB page of the C
// library's heap costs more than reading the records into it, and a region of
// large pages is touched in one step instead of 512.
//
// Blocks are sized in steps of 16 bytes up to largestBlock. A block given back
// is kept on the free list of its size and handed out again before new room is
// carved. Once no block is in use the regions are carved again from the
// first, so a tree loaded again and again reuses the room of the last load,
// already touched, and the arena never grows beyond its largest load.
// Thread-safe. Built with AddressSanitizer, room not handed out (unused,
// given back) is poisoned, so a read of a freed block is reported.
class ElementArena
{
public:
    static constexpr size_t regionBytes = size_t(2) << 20;
    static constexpr size_t blockStep = 16;
    static constexpr size_t largestBlock = size_t(64) << 10;

    ElementArena() = default;
    ~ElementArena();
    ElementArena(const ElementArena&) = delete;
    ElementArena& operator=(const ElementArena&) = delete;

    // A block of at least that many bytes (1 to largestBlock), aligned for any
    // object; throws std::bad_alloc when the kernel gives no more room.
    void* allocate(size_t bytes);
    // Takes back a block this arena handed out, with the size it was asked for.
    void release(void* block, size_t bytes);

    size_t blocksInUse() const;
    // The bytes of the blocks in use, each counted at its full step.
    size_t bytesInUse() const;
    size_t regionCount() const;

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    static size_t stepsOf(size_t bytes) { return (bytes + blockStep - 1) / blockStep; }

    void* carve(size_t blockBytes);
    void nextRegion();
    void addRegion();
    void carveFrom(size_t region);
    void startOver();

    mutable std::mutex m_lock;
    std::array<FreeBlock*, largestBlock / blockStep + 1> m_free{}; // by steps
    std::vector<char*> m_regions;
    size_t m_carved = 0;    // the region carved from; those after it are yet unused
    char* m_next = nullptr; // the room of that region not yet carved
    char* m_end = nullptr;
    size_t m_blocksInUse = 0;
    size_t m_bytesInUse = 0;
};

} // namespace Korvel
