#include "support/FreedBlocks.h"

#include <cstdint>
#include <new>

namespace Korvel::Test {

bool freedBlocksAreReused()
{
    // About the size of a node of a table's list of row records.
    const std::size_t size = 64;
    void* freed = ::operator new(size);
    const auto freedAddress = reinterpret_cast<std::uintptr_t>(freed);
    ::operator delete(freed);
    void* next = ::operator new(size);
    const bool reused = reinterpret_cast<std::uintptr_t>(next) == freedAddress;
    ::operator delete(next);
    return reused;
}

} // namespace Korvel::Test
