#include "tables/PriceRules.h"

#include "foundation/String.h"

namespace Korvel::PriceRules {

long wholeTenThousandths(double price)
{
    return String::fromDouble(price * 10000, 4).toLong();
}

Date daysBack(int days)
{
    Date day;
    day.addDays(-days);
    return day;
}

Date lastDayOfMonthBefore()
{
    Date day;
    day.addMonths(-1);
    day.setDate(day.year(), day.month(), day.daysThisMonth());
    return day;
}

Date dayBeforeMonthsBack(int months)
{
    Date day;
    day.addMonths(-months);
    day.addDays(-1);
    return day;
}

} // namespace Korvel::PriceRules
