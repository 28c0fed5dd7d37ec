/*
 * Answers a request for a URL variable by its type, from values copied in at construction. Texts
 * go out just as they came in, since URLResolver does the percent-encoding; escaping them here too
 * would encode them twice.
 */
#include "internet/interpreters/URLVariables.h"

#include "foundation/Exception.h"
#include "internet/locators/LocatorKeywords.h"

namespace Korvel {

URLVariables::URLVariables(const String& code, bool isShare, bool usOnly, const String& startDay,
                           const String& startMonth, const String& startYear, const String& endDay,
                           const String& endMonth, const String& endYear)
    : m_code(code), m_isShare(isShare), m_usOnly(usOnly), m_startDay(startDay), m_startMonth(startMonth),
      m_startYear(startYear), m_endDay(endDay), m_endMonth(endMonth), m_endYear(endYear)
{
}

String URLVariables::urlVariable(int type) const
{
    switch (type) {
    case URLVariableCode: return m_code;
    case URLVariableStartDay: return m_startDay;
    case URLVariableStartMonth: return m_startMonth;
    case URLVariableStartYear: return m_startYear;
    case URLVariableEndDay: return m_endDay;
    case URLVariableEndMonth: return m_endMonth;
    case URLVariableEndYear: return m_endYear;
    // The two flags become fixed words here, so these two variables have a value even when the
    // date texts are empty.
    case URLVariableCountry: return String(m_usOnly ? u"US" : u"ALL");
    case URLVariableIndexOrShare: return String(m_isShare ? u"S" : u"I");
    default: break;
    }
    // URLVariableDMY, for example, has no case above and ends here with its number, 9, in the
    // message.
    throw HTMLException(String(u"URLVariables::urlVariable - bad variable: ") + String::fromLong(type));
}

} // namespace Korvel
