/*
 * Sends each block to the arena or the heap by its size alone. Nothing in the block records the
 * choice, so release repeats the test and needs the very size that allocate was given.
 */
#include "foundation/xml/ElementMemory.h"

#include "foundation/xml/ElementArena.h"

#include <new>

namespace Korvel {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool arenaInUse = false;
#else
constexpr bool arenaInUse = true;
#endif

bool fromArena(size_t bytes)
{
    // A block of 65536 bytes still comes from the arena, one of 65537 from the heap.
    return arenaInUse && bytes <= ElementArena::largestBlock;
}

// Never destroyed: an element freed during the program's own static
// destruction still finds it.
ElementArena& arena()
{
    static ElementArena* shared = new ElementArena;
    return *shared;
}

} // namespace

void* ElementMemory::allocate(size_t bytes)
{
    return fromArena(bytes) ? arena().allocate(bytes) : ::operator new(bytes);
}

void ElementMemory::release(void* block, size_t bytes)
{
    if (fromArena(bytes))
        arena().release(block, bytes);
    else
        ::operator delete(block);
}

size_t ElementMemory::arenaBytesInUse()
{
    return arenaInUse ? arena().bytesInUse() : 0;
}

} // namespace Korvel
