#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/reports/ReportPeriod.h"
#include "records/reports/XMLReportElement.h"

namespace Korvel {

class SharePortfolioUser;

// A report of portfolios over a period, as an XML document that the style
// sheet "Korvel Report.xsl" turns into printable tables. For each portfolio:
//   PerformanceReport   capital at the end of the day before the period and at
//                       its end (daily capital records), the cash paid in less
//                       taken out within it, the gain and the return on the
//                       starting capital, as the performance table reckons it
//   SharesHeldAt        each code held on the holdings day: number (splits
//                       applied), cost of its parcels, price and value from that
//                       day's capital record; totals
//   DividendsReport     the dividends received in the period, with franking
//                       credits where the country of residence has them; totals
//   SalesReport         the parcels sold in the period: cost, proceeds,
//                       brokerage and profit; totals
//   InterestsReport     the interest received in the period; total
//   CashReport          every cash movement of the period between the opening
//                       and closing balances of the cash reserve
//   CapitalHistory      the capital at the period's start and at each month's
//                       end within it, from the daily capital records
//   DailyCapital        the total capital of every day of the period with a
//                       daily record, and the comparison index's close of the
//                       day where the portfolio has an index: what the style
//                       sheet draws its chart from; where the index's close
//                       cannot be had, indexUnknownFrom names the first day
//   NotValued           what the report could not value, present only then:
//                       each code whose price on days of the period is a
//                       trade standing in for a close not had (StandIn: code,
//                       from, to, days), and the days of the period without a
//                       daily record (DaysNotRecorded: from, to, days)
// Money is reckoned exactly from the values the records hold (Decimal).
// Figures that need a daily capital record the portfolio does not have are
// left out of the element; the style sheet shows them as unknown.
class PortfolioReport
{
public:
    PortfolioReport(const ReportPeriod& period, const Date& holdingsDay, bool frankingCredits);

    void addPortfolio(const SharePortfolioUser& portfolio);

    XMLReportElement& document() { return m_document; }

    // Writes the document through the safe writer into the folder under
    // fileName(), referring to the style sheet at its path; answers the
    // report's path.
    String write(const String& folder, const String& stylesheetPath);
    // "Korvel Report 2024-01-01 to 2024-12-31.xml"
    String fileName() const;
    // The report written as a page of its own beside the XML: the XML at
    // reportPath transformed by the style sheet, with no reference to any
    // other file; answers the page's path, the report's with ".html" for
    // ".xml". Throws Exception when the style sheet or the transformation fails.
    static String writePage(const String& reportPath, const String& stylesheetPath);

private:
    void addPerformance(XMLReportElement& report, const SharePortfolioUser& portfolio) const;
    void addHoldings(XMLReportElement& report, const SharePortfolioUser& portfolio) const;
    void addDividends(XMLReportElement& report, const SharePortfolioUser& portfolio) const;
    void addSales(XMLReportElement& report, const SharePortfolioUser& portfolio) const;
    void addInterest(XMLReportElement& report, const SharePortfolioUser& portfolio) const;
    void addCash(XMLReportElement& report, const SharePortfolioUser& portfolio) const;
    void addCapitalHistory(XMLReportElement& report, const SharePortfolioUser& portfolio) const;
    void addDailyCapital(XMLReportElement& report, const SharePortfolioUser& portfolio) const;
    void addNotValued(XMLReportElement& report, const SharePortfolioUser& portfolio) const;

    bool inPeriod(const Date& day) const { return day >= m_period.from && day <= m_period.to; }

    ReportPeriod m_period;
    Date m_holdingsDay;
    bool m_frankingCredits;
    XMLReportElement m_document;
};

} // namespace Korvel
