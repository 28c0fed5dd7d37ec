#pragma once

#include "foundation/Date.h"
#include "internet/prices/PriceRecord.h"

#include <utility>
#include <vector>

namespace Korvel {

// The price records of one code, ordered by day, at most one per day: an
// ordered map from Date to PriceRecord kept as one sorted array. A cache holds
// millions of days, and the array keeps a day in 48 bytes where a tree node
// takes twice that; a lookup is a binary search over contiguous memory. Days
// come mostly in ascending order (a file, today's price), which append.
class PriceRecords
{
public:
    using value_type = std::pair<Date, PriceRecord>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return m_records.begin(); }
    iterator end() { return m_records.end(); }
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }
    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }

    // The first record of the day or after it.
    iterator lower_bound(const Date& day);
    const_iterator lower_bound(const Date& day) const;
    // The day's record, or end().
    iterator find(const Date& day);
    const_iterator find(const Date& day) const;
    bool contains(const Date& day) const { return find(day) != end(); }

    // The day's record, made with zeros when there is none.
    PriceRecord& operator[](const Date& day);
    // Stores the record under the day, replacing what the day had.
    void insert_or_assign(const Date& day, const PriceRecord& record);
    // Removes the day's record; answers how many were removed (0 or 1).
    size_t erase(const Date& day);
    void clear() { m_records.clear(); }
    void reserve(size_t count) { m_records.reserve(count); }
    // Gives back the room kept for growth, once a whole file has been read.
    void shrink_to_fit() { m_records.shrink_to_fit(); }

private:
    std::vector<value_type> m_records;
};

} // namespace Korvel
