#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Korvel {

class XMLElement;

// The children of one slot of an element, in order. Most slots hold one
// child or none, and a large file holds hundreds of thousands of them, so
// a single child is kept within the list itself and only a second one makes
// it take room of its own; longer lists grow as a vector does.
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
        if (m_size == m_capacity) reserve(size_t(m_capacity) * 2);
        data()[m_size++] = child;
    }
    void pop_back() { --m_size; }
    // Keeps the room taken, as a vector does.
    void clear() { m_size = 0; }
    iterator erase(iterator position)
    {
        std::move(position + 1, end(), position);
        --m_size;
        return position;
    }
    void reserve(size_t capacity)
    {
        if (capacity <= m_capacity) return;
        auto** grown = new XMLElement*[capacity];
        std::copy(begin(), end(), grown);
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
    bool isInline() const { return m_capacity == 1; }
    XMLElement** data() { return isInline() ? &m_storage.one : m_storage.many; }
    XMLElement* const* data() const { return isInline() ? &m_storage.one : m_storage.many; }
    void assign(const ChildList& other)
    {
        reserve(other.m_size);
        std::copy(other.begin(), other.end(), begin());
        m_size = other.m_size;
    }
    void freeStorage()
    {
        if (!isInline()) delete[] m_storage.many;
        m_capacity = 1;
    }

    union Storage {
        XMLElement* one;
        XMLElement** many;
    };
    Storage m_storage{nullptr};
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 1;
};

} // namespace Korvel
