#pragma once

#include <cstddef>

namespace Korvel {

// Where the records trees' elements, their slot arrays and their child lists
// live: an arena of large pages (ElementArena) shared by the process, so that
// a long history's tree, made at the start, is touched in a few large steps.
// Blocks larger than the arena's go to the heap. Built with AddressSanitizer
// every block goes to the heap, where the sanitizer keeps freed blocks out of
// use and finds the leaked ones.
class ElementMemory
{
public:
    static void* allocate(size_t bytes);
    // Takes back a block with the size it was asked for.
    static void release(void* block, size_t bytes);
    // The bytes of the arena's blocks in use (none when every block goes to the heap).
    static size_t arenaBytesInUse();
};

} // namespace Korvel
