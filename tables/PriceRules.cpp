/*
 * Reckons the tables' shared comparison numbers, reference days and price bands; the days start
 * from a default Date and are moved from there.
 */
#include "tables/PriceRules.h"

#include "foundation/Exception.h"
#include "foundation/Platform.h"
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
    // The month is moved first, so daysThisMonth speaks of the earlier month.
    day.setDate(day.year(), day.month(), day.daysThisMonth());
    return day;
}

Date dayBeforeMonthsBack(int months)
{
    Date day;
    day.addMonths(-months);
    // The order matters: one month back from 31 March 2023 is 28 February, then the 27th; taking
    // the day off first would end on the 28th.
    day.addDays(-1);
    return day;
}

void readBand(const String& text, double& min, double& max)
{
    min = 0.0;
    max = 0.0;
    if (text.empty()) return;
    String::size_type slash = String::npos;
    bool digitSeen = false;
    for (String::size_type i = 0; i < text.size() && slash == String::npos; ++i) {
        if (text[i] >= u'0' && text[i] <= u'9') digitSeen = true;
        else if (text[i] == u'/' && digitSeen) slash = i;
    }
    // With no digit before a "/", as in "/5", the first one parts the band: 0 and 5.
    if (slash == String::npos) slash = text.find(u'/');
    if (slash == String::npos) throw Exception(String(u"PriceRules::readBand - bad min/max format ") + text);
    const Platform* platform = Platform::Instance();
    min = platform->readCurrency(text.substr(0, slash));
    max = platform->readCurrency(text.substr(slash + 1));
}

} // namespace Korvel::PriceRules
