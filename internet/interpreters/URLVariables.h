#pragma once

#include "internet/interpreters/URLVariablesProvider.h"

namespace Korvel {

// The URL variables of one request: the code (or the search text of a code
// search), share or index, US market only or all, and a date range. The date
// texts are decimal without leading zeros, the months counted from 0 (January
// is "0", December "11"); all six are empty when the request has no range.
class URLVariables : public URLVariablesProvider
{
public:
    URLVariables(const String& code, bool isShare, bool usOnly, const String& startDay, const String& startMonth,
                 const String& startYear, const String& endDay, const String& endMonth, const String& endYear);

    // Throws HTMLException "URLVariables::urlVariable - bad variable: " and the
    // type for a type without a value here ("MarketCode", "DMY", 0, unknown).
    String urlVariable(int type) const override;

private:
    String m_code;
    bool m_isShare;
    bool m_usOnly;
    String m_startDay;
    String m_startMonth;
    String m_startYear;
    String m_endDay;
    String m_endMonth;
    String m_endYear;
};

} // namespace Korvel
