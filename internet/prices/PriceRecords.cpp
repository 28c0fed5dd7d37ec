#include "internet/prices/PriceRecords.h"

#include <algorithm>

namespace Korvel {

namespace {

bool dayBefore(const PriceRecords::value_type& record, const Date& day)
{
    return record.first < day;
}

template <class Records>
auto lowerBoundOf(Records& records, const Date& day)
{
    // A day after the last one, the usual case of a file read in order or of
    // today's price, needs no search.
    if (records.empty() || records.back().first < day) return records.end();
    return std::lower_bound(records.begin(), records.end(), day, dayBefore);
}

} // namespace

PriceRecords::iterator PriceRecords::lower_bound(const Date& day)
{
    return lowerBoundOf(m_records, day);
}

PriceRecords::const_iterator PriceRecords::lower_bound(const Date& day) const
{
    return lowerBoundOf(m_records, day);
}

PriceRecords::iterator PriceRecords::find(const Date& day)
{
    iterator found = lower_bound(day);
    return found != end() && found->first == day ? found : end();
}

PriceRecords::const_iterator PriceRecords::find(const Date& day) const
{
    const_iterator found = lower_bound(day);
    return found != end() && found->first == day ? found : end();
}

PriceRecord& PriceRecords::operator[](const Date& day)
{
    iterator found = lower_bound(day);
    if (found != end() && found->first == day) return found->second;
    return m_records.insert(found, value_type(day, PriceRecord()))->second;
}

size_t PriceRecords::erase(const Date& day)
{
    iterator found = find(day);
    if (found == end()) return 0;
    m_records.erase(found);
    return 1;
}

} // namespace Korvel
