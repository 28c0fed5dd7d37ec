#include "foundation/xml/ElementArena.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KORVEL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KORVEL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KORVEL_POISON(address, size) ((void)(address), (void)(size))
#define KORVEL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace Korvel {

ElementArena::~ElementArena()
{
    for (char* region : m_regions) {
        KORVEL_UNPOISON(region, regionBytes);
        ::munmap(region, regionBytes);
    }
}

void* ElementArena::allocate(size_t bytes)
{
    const size_t steps = stepsOf(bytes == 0 ? 1 : bytes);
    const std::lock_guard<std::mutex> lock(m_lock);
    void* block = nullptr;
    if (FreeBlock* reused = m_free[steps]) {
        KORVEL_UNPOISON(reused, sizeof(FreeBlock));
        m_free[steps] = reused->next;
        block = reused;
    } else {
        block = carve(steps * blockStep);
    }
    KORVEL_UNPOISON(block, steps * blockStep);
    ++m_blocksInUse;
    m_bytesInUse += steps * blockStep;
    return block;
}

void ElementArena::release(void* block, size_t bytes)
{
    if (!block) return;
    const size_t steps = stepsOf(bytes == 0 ? 1 : bytes);
    const std::lock_guard<std::mutex> lock(m_lock);
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free[steps];
    m_free[steps] = freed;
    KORVEL_POISON(block, steps * blockStep);
    --m_blocksInUse;
    m_bytesInUse -= steps * blockStep;
    if (m_blocksInUse == 0) startOver();
}

size_t ElementArena::blocksInUse() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_blocksInUse;
}

size_t ElementArena::bytesInUse() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_bytesInUse;
}

size_t ElementArena::regionCount() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_regions.size();
}

// From the room left in the region carved from; a block that does not fit
// there goes to the next region (what was left, less than one large block,
// stays unused).
void* ElementArena::carve(size_t blockBytes)
{
    if (size_t(m_end - m_next) < blockBytes) nextRegion();
    void* block = m_next;
    m_next += blockBytes;
    return block;
}

void ElementArena::nextRegion()
{
    if (!m_regions.empty() && m_carved + 1 < m_regions.size())
        carveFrom(m_carved + 1);
    else
        addRegion();
}

// Twice the size is mapped so that a whole aligned region lies within it; the
// rest goes back at once. Only an aligned region can be backed by large pages.
void ElementArena::addRegion()
{
    m_regions.reserve(m_regions.size() + 1);
    void* mapped = ::mmap(nullptr, 2 * regionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(mapped);
    char* region = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + regionBytes - 1) &
                                           ~std::uintptr_t(regionBytes - 1));
    if (region > start) ::munmap(start, size_t(region - start));
    char* end = region + regionBytes;
    if (start + 2 * regionBytes > end) ::munmap(end, size_t(start + 2 * regionBytes - end));
    // A kernel without large pages for such regions says no; small pages serve.
    ::madvise(region, regionBytes, MADV_HUGEPAGE);
    KORVEL_POISON(region, regionBytes);
    m_regions.push_back(region);
    carveFrom(m_regions.size() - 1);
}

void ElementArena::carveFrom(size_t region)
{
    m_carved = region;
    m_next = m_regions[region];
    m_end = m_next + regionBytes;
}

// No block is in use: the free lists are forgotten and the regions are carved
// again from the first.
void ElementArena::startOver()
{
    m_free.fill(nullptr);
    if (m_regions.empty()) return;
    for (char* region : m_regions) KORVEL_POISON(region, regionBytes);
    carveFrom(0);
}

} // namespace Korvel
