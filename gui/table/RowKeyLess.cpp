/*
 * Reduces each text to a Key, a number or a pointer to the text, and compares the Keys.
 * ordersText() and key() must agree on which kinds are text, because the comparison follows the
 * pointer for exactly those. RowKey arguments supply the number they already hold, plain strings
 * are read on the spot.
 */
#include "gui/table/RowKeyLess.h"

#include "foundation/Date.h"
#include "gui/table/RowKey.h"

#include <cmath>

namespace Korvel {

namespace {

// No text reads as not-a-number today; should one ever, it sorts as an empty
// text does, so the order stays strict and weak.
double numberOrZero(double number)
{
    return std::isnan(number) ? 0.0 : number;
}

} // namespace

bool RowKeyLess::ordersText() const
{
    switch (kind) {
    case SortKind::DatesLaterFirst:
    case SortKind::DatesEarlierFirst:
    case SortKind::LenientNumber:
    case SortKind::Percentage:
    case SortKind::Number:
        return false;
    default:
        return true;
    }
}

RowKeyLess::Key RowKeyLess::key(const String& text) const
{
    switch (kind) {
    case SortKind::DatesLaterFirst:
        // Negated so that the smaller number is the later day: days 100 and 200 become -100 and
        // -200, and 200 sorts first.
        return {-double(Date(text, 6).julianDay()), nullptr};
    case SortKind::DatesEarlierFirst:
        return {double(Date(text, 6).julianDay()), nullptr};
    case SortKind::LenientNumber:
        return {numberOrZero(text.toNumberLenient()), nullptr};
    case SortKind::Percentage:
        return {numberOrZero(text.toPercent()), nullptr};
    case SortKind::Number:
        return {numberOrZero(text.toDouble()), nullptr};
    default:
        // The Key borrows the caller's string, so a temporary must not be passed if the Key is
        // kept.
        return {0.0, &text};
    }
}

bool RowKeyLess::operator()(const RowKey& a, const RowKey& b) const
{
    return (*this)(a.key(*this), b.key(*this));
}

bool RowKeyLess::operator()(const RowKey& a, const String& b) const
{
    return (*this)(a.key(*this), key(b));
}

bool RowKeyLess::operator()(const String& a, const RowKey& b) const
{
    return (*this)(key(a), b.key(*this));
}

bool RowKeyLess::operator()(const Key& a, const Key& b) const
{
    if (ordersText()) return *a.text < *b.text;
    return a.number < b.number;
}

} // namespace Korvel
