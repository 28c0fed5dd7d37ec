#pragma once

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Korvel {

// The program's end, once it is certain and what it writes is written: the
// pooled elements still held (a large user's daily records are millions) go
// with the process, neither emptied nor taken back one by one, and their
// blocks are kept to the end. Declared once, for the rest of the process.
inline bool& pooledElementsLeftToProcessEnd()
{
    static bool left = false;
    return left;
}

inline void leavePooledElementsToProcessEnd()
{
    pooledElementsLeftToProcessEnd() = true;
}

// A pool of element objects of one class, for the classes of which files hold
// hundreds of thousands (a day's capital, a share's value, a cached price).
// Objects are made a block of 100 at a time with the default constructor, kept
// for the life of the process, and handed out again after their release: the
// object released last is the next one handed out. An element class uses it
// from its static create and its release:
//
//     XMLElement* XMLDayCap::create() { return ElementPool<XMLDayCap>::instance().create(); }
//     void XMLDayCap::release() { ElementPool<XMLDayCap>::instance().recycle(this); }
//
// No lock: every user of the records holds the main-window mutex.
template <class Element>
class ElementPool
{
public:
    static constexpr size_t blockSize = 100;

    // The pool of the class. It is never destroyed by a static destructor, so an
    // element released during the program's own static destruction still finds it.
    static ElementPool& instance()
    {
        static ElementPool* pool = new ElementPool;
        return *pool;
    }

    ElementPool() = default;
    ElementPool(const ElementPool&) = delete;
    ElementPool& operator=(const ElementPool&) = delete;

    Element* create()
    {
        if (m_freeList.empty()) addBlock();
        Element* element = m_freeList.back();
        m_freeList.pop_back();
        setInUse(element, true);
        return element;
    }

    // Empties a released element and takes it back; at the program's end
    // neither (see leavePooledElementsToProcessEnd).
    void recycle(Element* element)
    {
        if (pooledElementsLeftToProcessEnd()) return;
        element->reset();
        giveBack(element);
    }

    // Takes back an element this pool handed out, which its release has
    // already emptied. Anything else (released twice, never from this pool)
    // is left alone, so it is neither destroyed nor handed out twice.
    void giveBack(Element* element)
    {
        if (!setInUse(element, false)) return;
        m_freeList.push_back(element);
    }

    // Destroys every block at the end of the process. While an element is still
    // in use (or left to the process's end) it would leave its owner a dangling
    // pointer, so the blocks are then kept (the process's end reclaims them)
    // and false is answered.
    bool freePool()
    {
        if (m_inUseCount != 0) return false;
        m_freeList.clear();
        m_freeList.shrink_to_fit();
        m_blockStarts.clear();
        m_blocks.clear();
        return true;
    }

    size_t blockCount() const { return m_blocks.size(); }
    size_t freeCount() const { return m_freeList.size(); }
    size_t inUseCount() const { return m_inUseCount; }
    bool isInUse(const Element* element) const
    {
        size_t offset = 0;
        const Block* block = blockOf(element, offset);
        return block && block->inUse[offset];
    }

private:
    using BlockStart = std::pair<std::uintptr_t, size_t>; // a block's first address and its index

    struct Block
    {
        std::unique_ptr<Element[]> objects;
        std::bitset<blockSize> inUse;
    };

    void addBlock()
    {
        m_blocks.push_back(Block{std::unique_ptr<Element[]>(new Element[blockSize]), {}});
        Element* objects = m_blocks.back().objects.get();
        const auto start = std::make_pair(address(objects), m_blocks.size() - 1);
        m_blockStarts.insert(std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), start), start);
        m_freeList.reserve(m_freeList.size() + blockSize);
        // Stacked in array order, so the block's last object is handed out first.
        for (size_t i = 0; i < blockSize; ++i) m_freeList.push_back(&objects[i]);
    }

    static std::uintptr_t address(const Element* element) { return reinterpret_cast<std::uintptr_t>(element); }

    // The block an element lies in, and its place there; null when no block holds it.
    const Block* blockOf(const Element* element, size_t& offset) const
    {
        const std::uintptr_t at = address(element);
        auto next = std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), at,
                                     [](std::uintptr_t a, const BlockStart& start) { return a < start.first; });
        if (next == m_blockStarts.begin()) return nullptr;
        const BlockStart& start = *--next;
        const std::uintptr_t distance = at - start.first;
        if (distance % sizeof(Element) != 0 || distance / sizeof(Element) >= blockSize) return nullptr;
        offset = size_t(distance / sizeof(Element));
        return &m_blocks[start.second];
    }

    // Changes the element's flag; false when it is no element of this pool or already had that flag.
    bool setInUse(const Element* element, bool inUse)
    {
        size_t offset = 0;
        Block* block = const_cast<Block*>(blockOf(element, offset));
        if (!block || block->inUse[offset] == inUse) return false;
        block->inUse[offset] = inUse;
        if (inUse)
            ++m_inUseCount;
        else
            --m_inUseCount;
        return true;
    }

    std::vector<Block> m_blocks;
    std::vector<BlockStart> m_blockStarts; // in address order, for finding an element's block
    std::vector<Element*> m_freeList;      // the back is handed out next
    size_t m_inUseCount = 0;
};

} // namespace Korvel
