#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace Korvel {

// A pool of element objects of one class, for the classes of which files hold
// hundreds of thousands (a day's capital, a share's value, a cached price).
// Objects are made a block of 100 at a time with the default constructor, kept
// for the life of the process, and handed out again after their release: the
// object released last is the next one handed out. An element class uses it
// from its static create and its release:
//
//     XMLElement* XMLDayCap::create() { return ElementPool<XMLDayCap>::instance().create(); }
//     void XMLDayCap::release() { reset(); ElementPool<XMLDayCap>::instance().giveBack(this); }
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
        m_inUse.insert(element);
        return element;
    }

    // Takes back an element this pool handed out, which its release has
    // already emptied. Anything else (released twice, never from this pool)
    // is left alone, so it is neither destroyed nor handed out twice.
    void giveBack(Element* element)
    {
        if (m_inUse.erase(element) == 0) return;
        m_freeList.push_back(element);
    }

    // Destroys every block at the end of the process. While an element is still
    // in use it would leave its owner a dangling pointer, so the blocks are then
    // kept (the process's end reclaims them) and false is answered.
    bool freePool()
    {
        if (!m_inUse.empty()) return false;
        m_freeList.clear();
        m_freeList.shrink_to_fit();
        m_blocks.clear();
        return true;
    }

    size_t blockCount() const { return m_blocks.size(); }
    size_t freeCount() const { return m_freeList.size(); }
    size_t inUseCount() const { return m_inUse.size(); }
    bool isInUse(const Element* element) const { return m_inUse.count(const_cast<Element*>(element)) != 0; }

private:
    void addBlock()
    {
        m_blocks.push_back(std::unique_ptr<Element[]>(new Element[blockSize]));
        Element* block = m_blocks.back().get();
        m_freeList.reserve(m_freeList.size() + blockSize);
        // Stacked in array order, so the block's last object is handed out first.
        for (size_t i = 0; i < blockSize; ++i) m_freeList.push_back(&block[i]);
        m_inUse.reserve(m_blocks.size() * blockSize);
    }

    std::vector<std::unique_ptr<Element[]>> m_blocks;
    std::vector<Element*> m_freeList; // the back is handed out next
    std::unordered_set<Element*> m_inUse;
};

} // namespace Korvel
