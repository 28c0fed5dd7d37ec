#pragma once

// The days the tests of a portfolio's bookkeeping name, all of 2006.
#include "foundation/Date.h"

namespace Korvel::Test {

// A day of 2006 unless the year is given.
inline Date day(int dayOfMonth, int month, int year = 2006)
{
    return Date(year, month, dayOfMonth);
}

const Date jan3(2006, 1, 3), jan10(2006, 1, 10), jan15(2006, 1, 15), jan20(2006, 1, 20);
const Date feb1(2006, 2, 1), feb2(2006, 2, 2), feb15(2006, 2, 15);
const Date mar1(2006, 3, 1), mar15(2006, 3, 15);
const Date apr1(2006, 4, 1), apr3(2006, 4, 3), apr5(2006, 4, 5), apr10(2006, 4, 10);
const Date may1(2006, 5, 1), may2(2006, 5, 2), may10(2006, 5, 10), may15(2006, 5, 15), may20(2006, 5, 20);
const Date jun1(2006, 6, 1), jun10(2006, 6, 10), jun30(2006, 6, 30);
const Date jul5(2006, 7, 5), jul10(2006, 7, 10), jul20(2006, 7, 20);

} // namespace Korvel::Test
