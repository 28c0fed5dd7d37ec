#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Korvel {

class XMLElement;

// The children of one slot of an element, in order. Most slots hold one
// child or none, and a large file holds hundreds of thousands of them, so
// a single child is kept within the list itself and only a second one makes
// it take room of its own; longer lists grow as a vector does. A longer list
// gives up its first child without moving the others: a list that gives up
// its first child at every turn (a holding's parcels, sold first-recorded-
// first) then costs what it gives up, not what it keeps.
class ChildList
{
public:
    using iterator = XMLElement**;
    using const_iterator = XMLElement* const*;

    ChildList() = default;
    ChildList(const ChildList& other) { assign(other); }
    ChildList(ChildList&& other) noexcept { swap(other); }
    ChildList& operator=(const ChildList& other)
    {
        if (this != &other) {
            ChildList copy(other);
            swap(copy);
        }
        return *this;
    }
    ChildList& operator=(ChildList&& other) noexcept
    {
        ChildList taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~ChildList() { freeStorage(); }

    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }
    XMLElement* operator[](size_t index) const { return data()[index]; }
    XMLElement* front() const { return data()[0]; }
    XMLElement* back() const { return data()[m_size - 1]; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }

    void push_back(XMLElement* child)
    {
        if (givenUp() + m_size == m_capacity) makeRoomAtEnd();
        data()[m_size++] = child;
    }
    void pop_back() { --m_size; }
    // Keeps the room taken, as a vector does.
    void clear()
    {
        m_size = 0;
        if (!isInline()) m_storage.many->front = 0;
    }
    iterator erase(iterator position)
    {
        // The child kept within the list is the only one: nothing moves, and
        // no move reads past the list itself.
        if (isInline()) {
            m_size = 0;
            return begin();
        }
        if (position == begin()) {
            ++m_storage.many->front;
            --m_size;
            return begin();
        }
        std::move(position + 1, end(), position);
        --m_size;
        return position;
    }
    // Room for that many children from the first on.
    void reserve(size_t capacity)
    {
        if (capacity <= m_capacity - givenUp()) return;
        // A room of one would read as the child kept within the list.
        capacity = std::max<size_t>(capacity, 2);
        Room* grown = newRoom(capacity);
        std::copy(begin(), end(), slots(grown));
        freeStorage();
        m_storage.many = grown;
        m_capacity = std::uint32_t(capacity);
    }
    void swap(ChildList& other) noexcept
    {
        std::swap(m_storage, other.m_storage); // the union whole, whichever member it holds
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    // The room of a longer list: how many children it has given up from its
    // front since the room was made, then its slots, those children's first.
    struct alignas(XMLElement*) Room
    {
        std::uint32_t front;
    };
    static Room* newRoom(size_t capacity)
    {
        Room* room = static_cast<Room*>(::operator new(sizeof(Room) + capacity * sizeof(XMLElement*)));
        room->front = 0;
        return room;
    }
    static XMLElement** slots(Room* room) { return reinterpret_cast<XMLElement**>(room + 1); }
    static XMLElement* const* slots(const Room* room) { return reinterpret_cast<XMLElement* const*>(room + 1); }

    bool isInline() const { return m_capacity == 1; }
    std::uint32_t givenUp() const { return isInline() ? 0 : m_storage.many->front; }
    XMLElement** data() { return isInline() ? &m_storage.one : slots(m_storage.many) + m_storage.many->front; }
    XMLElement* const* data() const
    {
        return isInline() ? &m_storage.one : slots(m_storage.many) + m_storage.many->front;
    }
    // The slots given up at the front are used again once they are at least
    // as many as the children kept, so each child is moved for one given up;
    // otherwise the room doubles.
    void makeRoomAtEnd()
    {
        const std::uint32_t slotsFree = givenUp();
        if (slotsFree == 0 || slotsFree < m_size) {
            reserve(size_t(m_capacity) * 2);
            return;
        }
        std::move(begin(), end(), slots(m_storage.many));
        m_storage.many->front = 0;
    }
    void assign(const ChildList& other)
    {
        reserve(other.m_size);
        std::copy(other.begin(), other.end(), begin());
        m_size = other.m_size;
    }
    void freeStorage()
    {
        if (!isInline()) ::operator delete(m_storage.many);
        m_capacity = 1;
    }

    union Storage {
        XMLElement* one;
        Room* many;
    };
    Storage m_storage{nullptr};
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 1;
};

} // namespace Korvel
