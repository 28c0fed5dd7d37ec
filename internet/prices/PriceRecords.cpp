#include "internet/prices/PriceRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Korvel {

namespace {

bool recordIsBefore(const PriceRecords::value_type& record, const Date& day)
{
    return record.first < day;
}

// The first record of the day or after it. Days lie close to evenly spread
// (every trading day, or every calendar day once filled), so the place of a
// day is guessed from its distance to the first and the last; a gallop from
// the guess brackets it and a binary search of the bracket finds it. A cached
// price is then found in a probe or two, where a plain binary search of
// thousands of days touches a dozen cache lines. However uneven the days, the
// gallop keeps the search logarithmic.
template <class Records>
auto lowerBoundOf(Records& records, const Date& day)
{
    // A day after the last one, the usual case of a file read in order or of
    // today's price, needs no search.
    if (records.empty() || records.back().first < day) return records.end();
    const FX::FXuint target = day.julianDay();
    const FX::FXuint first = records.front().first.julianDay();
    if (target <= first) return records.begin();
    const FX::FXuint last = records.back().first.julianDay(); // target <= last, first < target

    const size_t n = records.size();
    const size_t guess = size_t(std::uint64_t(target - first) * (n - 1) / (last - first));
    // The answer lies in (below, above]: records[below] is before the day, records[above] is not.
    size_t below = 0;
    size_t above = n - 1;
    size_t step = 1;
    if (records[guess].first < day) {
        below = guess;
        for (size_t probe = guess + step; probe < n - 1 && records[probe].first < day; probe = below + step) {
            below = probe;
            step *= 2;
        }
        above = std::min(below + step, n - 1);
    } else {
        above = guess;
        for (size_t probe = guess >= step ? guess - step : 0; probe > 0 && !(records[probe].first < day);
             probe = above >= step ? above - step : 0) {
            above = probe;
            step *= 2;
        }
        below = above >= step ? above - step : 0;
    }
    return std::lower_bound(records.begin() + std::ptrdiff_t(below) + 1, records.begin() + std::ptrdiff_t(above) + 1,
                            day, recordIsBefore);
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
    if (m_records.empty() || m_records.back().first < day) return m_records.emplace_back(day, PriceRecord()).second;
    iterator found = lower_bound(day);
    if (found != end() && found->first == day) return found->second;
    return m_records.insert(found, value_type(day, PriceRecord()))->second;
}

void PriceRecords::insert_or_assign(const Date& day, const PriceRecord& record)
{
    (*this)[day] = record;
}

size_t PriceRecords::erase(const Date& day)
{
    iterator found = find(day);
    if (found == end()) return 0;
    m_records.erase(found);
    return 1;
}

} // namespace Korvel
