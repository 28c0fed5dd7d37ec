#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Korvel {

// The child slots of one element, in registration order: a vector whose
// count and room are kept in its block, in front of the slots, so that the
// element holds a single pointer (a leaf, with no slots, holds a null one).
// A large file makes over a million elements, and the two words a vector
// keeps beside its pointer would make each of them a size of heap block
// larger.
template <class Slot>
class SlotArray
{
public:
    SlotArray() = default;
    SlotArray(const SlotArray&) = delete;
    SlotArray& operator=(const SlotArray&) = delete;
    SlotArray(SlotArray&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    SlotArray& operator=(SlotArray&& other) noexcept
    {
        SlotArray taken(std::move(other));
        std::swap(m_block, taken.m_block);
        return *this;
    }
    ~SlotArray()
    {
        clear();
        ::operator delete(m_block);
    }

    size_t size() const { return m_block ? m_block->size : 0; }
    size_t capacity() const { return m_block ? m_block->capacity : 0; }
    bool empty() const { return size() == 0; }
    Slot* data() { return m_block ? slots(m_block) : nullptr; }
    const Slot* data() const { return m_block ? slots(m_block) : nullptr; }
    Slot* begin() { return data(); }
    Slot* end() { return data() + size(); }
    const Slot* begin() const { return data(); }
    const Slot* end() const { return data() + size(); }
    Slot& back() { return data()[size() - 1]; }

    // Keeps the room taken, as a vector does.
    void clear()
    {
        if (!m_block) return;
        for (Slot& slot : *this) slot.~Slot();
        m_block->size = 0;
    }

    void reserve(size_t capacity)
    {
        if (capacity <= this->capacity()) return;
        Block* grown = static_cast<Block*>(::operator new(sizeof(Block) + capacity * sizeof(Slot)));
        grown->size = 0;
        grown->capacity = std::uint32_t(capacity);
        for (Slot& slot : *this) {
            new (slots(grown) + grown->size) Slot(std::move(slot));
            ++grown->size;
        }
        clear();
        ::operator delete(m_block);
        m_block = grown;
    }

    void push_back(Slot&& slot)
    {
        if (size() == capacity()) reserve(capacity() == 0 ? 4 : capacity() * 2);
        new (data() + m_block->size) Slot(std::move(slot));
        ++m_block->size;
    }

private:
    // The slots follow the block's head, aligned as a slot needs.
    struct alignas(Slot) Block
    {
        std::uint32_t size;
        std::uint32_t capacity;
    };
    static Slot* slots(Block* block) { return reinterpret_cast<Slot*>(block + 1); }
    static const Slot* slots(const Block* block) { return reinterpret_cast<const Slot*>(block + 1); }

    Block* m_block = nullptr;
};

} // namespace Korvel
