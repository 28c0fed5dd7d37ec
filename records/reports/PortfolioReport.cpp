#include "records/reports/PortfolioReport.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/xml/StylesheetTransform.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLSharePortfolio.h"

#include <map>

namespace Korvel {

using namespace PortfolioRules;

namespace {

const int PercentDecimals = 2;
const String notValuedTag(u"NotValued");
const String standInCodeTag(u"StandIn");
const String daysNotRecordedTag(u"DaysNotRecorded");

// The capital of a day with a record: cash, and shares at that day's prices.
struct DayCapital
{
    double cash = 0.0;
    double shares = 0.0;
    double total() const { return cash + shares; }
};

bool capitalOn(const SharePortfolioCapitalRecordUser& record, const Date& day, DayCapital& capital)
{
    if (!record.hasDayCapFor(day)) return false;
    const XMLDayCap* dayCap = record.dayCapFor(day);
    capital.cash = dayCap->cashTotal()->doubleValue();
    capital.shares = record.totalCapitalOn(day) - capital.cash;
    return true;
}

// A figure of no importance below a hundredth of a cent is none: a return on
// it would be a division by almost nothing.
bool isNegligible(double value)
{
    return value > -0.00005 && value < 0.00005;
}

} // namespace

PortfolioReport::PortfolioReport(const ReportPeriod& period, const Date& holdingsDay, bool frankingCredits)
    : m_period(period), m_holdingsDay(holdingsDay), m_frankingCredits(frankingCredits), m_document(reportTag)
{
    m_document.set(u"title", period.title);
    m_document.set(u"from", period.from);
    m_document.set(u"to", period.to);
    m_document.set(u"heldAt", holdingsDay);
    m_document.set(u"product", productName);
    if (frankingCredits) m_document.set(u"frankingCredits", String(u"yes"));
}

void PortfolioReport::addPortfolio(const SharePortfolioUser& portfolio)
{
    XMLReportElement& report = m_document.addChild(portfolioReportTag);
    report.set(u"name", portfolio.portfolio()->name()->value());
    addPerformance(report, portfolio);
    addHoldings(report, portfolio);
    addDividends(report, portfolio);
    addSales(report, portfolio);
    addInterest(report, portfolio);
    addCash(report, portfolio);
    addCapitalHistory(report, portfolio);
    addDailyCapital(report, portfolio);
    addNotValued(report, portfolio);
}

String PortfolioReport::fileName() const
{
    return productName + u" Report " + XMLReportElement::isoDate(m_period.from) + u" to " +
           XMLReportElement::isoDate(m_period.to) + u".xml";
}

String PortfolioReport::write(const String& folder, const String& stylesheetPath)
{
    const String path = folder + fileName();
    SafeFileWriter::write(path, [&](std::ostream& out) { m_document.encodeWithStylesheet(stylesheetPath, out); });
    return path;
}

String PortfolioReport::writePage(const String& reportPath, const String& stylesheetPath)
{
    const String suffix(u".xml");
    String pagePath = reportPath;
    const bool named = pagePath.size() >= suffix.size() &&
                       pagePath.compare(pagePath.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (named) pagePath.resize(pagePath.size() - suffix.size());
    pagePath += u".html";
    StylesheetTransform(stylesheetPath).transformFile(reportPath, pagePath);
    return pagePath;
}

// Before its first daily record a portfolio had nothing: a portfolio begun
// within the period starts it with a capital of 0.
void PortfolioReport::addPerformance(XMLReportElement& report, const SharePortfolioUser& portfolio) const
{
    XMLReportElement& performance = report.addChild(performanceReportTag);
    const SharePortfolioCapitalRecordUser& record = portfolio.capitalRecord();
    const Date start = m_period.dayBefore();
    performance.set(u"startDate", start);
    performance.set(u"endDate", m_period.to);
    DayCapital atStart, atEnd;
    const Date firstDay = record.firstDayCapDate();
    const bool startKnown = capitalOn(record, start, atStart) ||
                            (record.hasDayCapFor(firstDay) && firstDay > start && firstDay <= m_period.to);
    if (!startKnown || !capitalOn(record, m_period.to, atEnd)) return;
    const double flows = record.cashInjectedBetween(start, m_period.to);
    const double gain = atEnd.total() - atStart.total() - flows;
    performance.set(u"startCapital", atStart.total(), MoneyDecimals);
    performance.set(u"endCapital", atEnd.total(), MoneyDecimals);
    performance.set(u"netDeposits", flows, MoneyDecimals);
    performance.set(u"gain", gain, MoneyDecimals);
    if (!isNegligible(atStart.total()))
        performance.set(u"returnPercent", gain / atStart.total() * 100.0, PercentDecimals);
}

// The period's start, then the end of each month within it, and its last day.
void PortfolioReport::addCapitalHistory(XMLReportElement& report, const SharePortfolioUser& portfolio) const
{
    XMLReportElement& history = report.addChild(capitalHistoryTag);
    const SharePortfolioCapitalRecordUser& record = portfolio.capitalRecord();
    std::vector<Date> days{m_period.dayBefore()};
    for (Date day(m_period.from.year(), m_period.from.month(), 1);;) {
        day.addMonths(1);
        Date monthEnd = day;
        monthEnd.addDays(-1);
        if (monthEnd >= m_period.to) break;
        days.push_back(monthEnd);
    }
    days.push_back(m_period.to);
    Date previous = days.front();
    for (const Date& day : days) {
        DayCapital capital;
        if (!capitalOn(record, day, capital)) continue;
        XMLReportElement& entry = history.addChild(capitalAtTag);
        entry.set(u"date", day);
        entry.set(u"cash", capital.cash, MoneyDecimals);
        entry.set(u"shares", capital.shares, MoneyDecimals);
        entry.set(u"total", capital.total(), MoneyDecimals);
        entry.set(u"netDeposits", day == previous ? 0.0 : record.cashInjectedBetween(previous, day), MoneyDecimals);
        previous = day;
    }
}

// The comparison index's close of a day, or the last before it, from the price
// history; its first failure leaves the index out of the days that follow,
// so a service that cannot give it is asked once.
void PortfolioReport::addDailyCapital(XMLReportElement& report, const SharePortfolioUser& portfolio) const
{
    XMLReportElement& daily = report.addChild(dailyCapitalTag);
    daily.set(u"days", String::fromLong(m_period.to.daysSince(m_period.from) + 1));
    const XMLSharePortfolio& records = *portfolio.portfolio();
    bool indexKnown = records.hasComparisonIndex();
    const String indexCode = indexKnown ? records.comparisonIndex()->value() : String();
    if (indexKnown) daily.set(u"index", indexCode);
    const SharePortfolioCapitalRecordUser& record = portfolio.capitalRecord();
    long position = 0;
    for (Date day = m_period.from; day <= m_period.to; day.addDays(1), ++position) {
        if (!record.hasDayCapFor(day)) continue;
        XMLReportElement& entry = daily.addChild(dayCapitalTag);
        entry.set(u"day", String::fromLong(position));
        entry.set(u"date", day);
        entry.set(u"total", record.totalCapitalOn(day), MoneyDecimals);
        if (!indexKnown) continue;
        try {
            entry.set(u"index", KorvelInternet::Instance()->historicalPrice(indexCode, day, true), PriceDecimals);
        } catch (const Exception&) {
            indexKnown = false;
            daily.set(u"indexUnknownFrom", day);
        }
    }
}

// What the report could not value, so that nothing is left out without a
// word: each code whose price on days of the period is the portfolio's trade
// standing in for a close that could not be had, and the days of the period
// (up to today, from the portfolio's first record) without a daily record.
void PortfolioReport::addNotValued(XMLReportElement& report, const SharePortfolioUser& portfolio) const
{
    const SharePortfolioCapitalRecordUser& record = portfolio.capitalRecord();
    struct Days
    {
        Date first;
        Date last;
        long count = 0;
        void add(const Date& day)
        {
            if (count++ == 0) first = day;
            last = day;
        }
    };
    std::map<String, Days> standIns;
    Days missing;
    const Date firstRecord = record.firstDayCapDate();
    const Date today;
    for (Date day = m_period.dayBefore(); day <= m_period.to && day <= today; day.addDays(1)) {
        if (!record.hasDayCapFor(day)) {
            if (record.hasDayCapFor(firstRecord) && day > firstRecord) missing.add(day);
            continue;
        }
        const XMLDayCap* dayCap = record.dayCapFor(day);
        for (unsigned i = 0; i < dayCap->shareValCount(); ++i) {
            const XMLShareVal* shareVal = dayCap->shareVal(i);
            if (shareVal->standsIn()) standIns[shareVal->code()->value()].add(day);
        }
    }
    if (standIns.empty() && missing.count == 0) return;
    XMLReportElement& notValued = report.addChild(notValuedTag);
    const auto setDays = [](XMLReportElement& element, const Days& days) {
        element.set(u"from", days.first);
        element.set(u"to", days.last);
        element.set(u"days", String::fromLong(days.count));
    };
    for (const auto& [code, days] : standIns) setDays(notValued.addChild(standInCodeTag).set(u"code", code), days);
    if (missing.count != 0) setDays(notValued.addChild(daysNotRecordedTag), missing);
}

} // namespace Korvel
