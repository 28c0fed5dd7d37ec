// The performance table: its columns, the months it walks back over, the
// figures at the edges (month ends, the 1st of a month, financial years,
// zero capital, annualising) and how it follows prices. Real widgets under
// Xvfb; the figures of whole portfolios are checked in PerformanceFiguresTest.
#include "PerformanceTableFixture.h"

#include "foundation/MainMutex.h"
#include "foundation/QuietMode.h"
#include "internet/prices/KorvelInternet.h"
#include "support/RecordsBuilders.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/TableTestSupport.h"
#include "support/TestPriceService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using Self = PortfolioPerformanceTable;

bool updaterAwaitsHistory()
{
    MainMutex::Lock lock(mainMutex());
    return KorvelInternet::Instance()->updater.awaitsHistory();
}

const char* const indexHeaders[] = {"Index",          "1 Month Index",   "3 Months Index",     "6 Months Index",
                                    "9 Months Index", "12 Months Index", "3 Years Index Ann.", "5 Years Index Ann.",
                                    "Fin Year Index", "Cal Year Index"};

class PerformanceTable : public PerformanceTableTest
{
protected:
    // A record for every day from first to last whose cash is capital(day).
    void records(SharePortfolioUser* portfolio, const Date& first, const Date& last,
                 const std::function<double(const Date&)>& capital)
    {
        for (Date day = first; day <= last; day.addDays(1)) dayRecord(portfolio, day, capital(day));
    }
    // A record of the same cash at every month end from first's month to last's.
    void monthEnds(SharePortfolioUser* portfolio, const Date& first, const Date& last, double cashTotal)
    {
        for (Date end = PerformancePeriod::monthEnd(first, 0); end <= last; end = PerformancePeriod::monthEnd(end, -1))
            dayRecord(portfolio, end, cashTotal);
    }
};

// A capital that differs every month: 1000 + 10 per month since 2000 + 1 per day of the month.
double monthlyCapital(const Date& day)
{
    return 1000.0 + 10.0 * ((day.year() - 2000) * 12 + day.month()) + day.day();
}

} // namespace

TEST_F(PerformanceTable, ColumnsOfTheTotalAndOfAPortfolioTable)
{
    struct Expected
    {
        const char* header;
        CellFunction function;
        SortKind sortKind;
        bool shownByDefault;
        bool indexOnly;
    };
    const Expected expected[] = {
        {"Total Capital", Self::cellTotalCapital, SortKind::LenientNumber, true, false},
        {"Index", Self::cellIndex, SortKind::Number, true, true},
        {"1 Month", Self::cell1Month, SortKind::Percentage, true, false},
        {"Brokerage %", Self::cellBrokeragePercent, SortKind::Percentage, true, false},
        {"1 Month Index", Self::cell1MonthIndex, SortKind::Percentage, true, true},
        {"3 Months", Self::cell3Months, SortKind::Percentage, true, false},
        {"3 Months Index", Self::cell3MonthsIndex, SortKind::Percentage, true, true},
        {"6 Months", Self::cell6Months, SortKind::Percentage, true, false},
        {"6 Months Index", Self::cell6MonthsIndex, SortKind::Percentage, true, true},
        {"9 Months", Self::cell9Months, SortKind::Percentage, true, false},
        {"9 Months Index", Self::cell9MonthsIndex, SortKind::Percentage, true, true},
        {"12 Months", Self::cell12Months, SortKind::Percentage, true, false},
        {"12 Months Index", Self::cell12MonthsIndex, SortKind::Percentage, true, true},
        {"3 Years Ann.", Self::cell3YearsAnnualised, SortKind::Percentage, false, false},
        {"3 Years Index Ann.", Self::cell3YearsIndexAnnualised, SortKind::Percentage, false, true},
        {"5 Years Ann.", Self::cell5YearsAnnualised, SortKind::Percentage, false, false},
        {"5 Years Index Ann.", Self::cell5YearsIndexAnnualised, SortKind::Percentage, false, true},
        {"Fin Year", Self::cellFinYear, SortKind::Percentage, true, false},
        {"Fin Year Index", Self::cellFinYearIndex, SortKind::Percentage, true, true},
        {"Cal Year", Self::cellCalYear, SortKind::Percentage, true, false},
        {"Cal Year Index", Self::cellCalYearIndex, SortKind::Percentage, true, true},
        {"External Flow", Self::cellExternalFlow, SortKind::LenientNumber, true, false},
    };
    SharePortfolioUser* portfolio = addPortfolio("Main");
    for (const bool noIndex : {true, false}) {
        SCOPED_TRACE(noIndex ? "total table" : "portfolio table");
        PortfolioPerformanceTable* table = noIndex ? totalTable() : portfolioTable(portfolio);
        std::vector<std::string> shownHeaders;
        size_t column = 0;
        for (const Expected& definition : expected) {
            if (noIndex && definition.indexOnly) continue;
            ASSERT_LT(column, table->columns.size());
            const Column& made = *table->columns[column++];
            EXPECT_EQ(made.name, String(definition.header));
            EXPECT_EQ(made.cellFunction, definition.function) << definition.header;
            EXPECT_EQ(made.sortKind, definition.sortKind) << definition.header;
            EXPECT_EQ(made.defaultVisible, definition.shownByDefault) << definition.header;
            EXPECT_EQ(made.justify, Column::right) << definition.header;
            EXPECT_FALSE(made.editable) << definition.header;
            if (definition.shownByDefault) shownHeaders.push_back(definition.header);
        }
        EXPECT_EQ(table->columns.size(), noIndex ? 12u : 22u);
        EXPECT_EQ(columnHeaderTexts(*table), shownHeaders);
        delete table;
    }
}

TEST_F(PerformanceTable, WithoutARecordOfTheCurrentDateThereAreNoRows)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    Date::setViewDate(on(15, 5));
    dayRecords(portfolio, on(1, 1), on(14, 5), 1000.0);
    PortfolioPerformanceTable* table = totalTable();
    EXPECT_EQ(table->columns.size(), 12u);
    EXPECT_TRUE(table->rows.empty());
    EXPECT_TRUE(table->periods.empty());
    EXPECT_EQ(table->getNumRows(), 0);
    EXPECT_EQ(watcher.rebuilds, 1);
}

TEST_F(PerformanceTable, TheWalkStopsAtTheFirstMonthEndWithoutARecord)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    dayRecords(portfolio, on(1, 11, 2007), on(15, 5), 1000.0);
    portfolio->capitalRecord().removeDayCap(on(29, 2));
    Date::setViewDate(on(15, 5));
    PortfolioPerformanceTable* table = totalTable();
    // January and the months before have records, but February's end has none.
    EXPECT_EQ(rowEnds(table), (std::vector<Date>{on(15, 5), on(30, 4), on(31, 3)}));
    EXPECT_EQ(rowHeaderTexts(*table),
              (std::vector<std::string>{on(15, 5).toString(6).toUTF8(), on(30, 4).toString(6).toUTF8(),
                                        on(31, 3).toString(6).toUTF8()}));
    const PerformancePeriod& current = table->periods.front();
    EXPECT_EQ(current.from, on(30, 4));
    EXPECT_EQ(current.to, on(15, 5));
    EXPECT_EQ(current.portfolios, &table->portfolios);

    // A refresh walks again from the current date.
    Date::setViewDate(on(10, 2));
    table->refresh();
    EXPECT_EQ(rowEnds(table), (std::vector<Date>{on(10, 2), on(31, 1), on(31, 12, 2007), on(30, 11, 2007)}));
}

TEST_F(PerformanceTable, OnTheFirstOfAMonthTheCurrentRowRunsToToday)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    records(portfolio, on(1, 1), on(30, 4), monthlyCapital);
    Date::setViewDate(on(1, 4));
    PortfolioPerformanceTable* table = totalTable();
    EXPECT_EQ(rowEnds(table), (std::vector<Date>{on(1, 4), on(31, 3), on(29, 2), on(31, 1)}));
    EXPECT_EQ(table->periods.front().from, on(31, 3));
    EXPECT_EQ(rowHeaderTexts(*table).front(), on(1, 4).toString(6).toUTF8());
    // 31/3: 1000 + 10 x 99 + 31 = 2021; 1/4: 1000 + 10 x 100 + 1 = 2001
    EXPECT_NEAR(cell(table, on(1, 4), "Total Capital").value, 2001.0, 1e-9);
    EXPECT_NEAR(cell(table, on(1, 4), "1 Month").value, (2001.0 - 2021.0) / 2021.0 * 100.0, 1e-9);
    // 3 months back from April is the end of January: 1000 + 10 x 97 + 31 = 2001
    EXPECT_NEAR(cell(table, on(1, 4), "3 Months").value, 0.0, 1e-9);
}

TEST_F(PerformanceTable, FinancialAndCalendarYearsCountTheirMonths)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    records(portfolio, on(1, 12, 2005), on(31, 7, 2007), monthlyCapital);
    Date::setViewDate(on(31, 7, 2007));
    struct Case
    {
        const char* country;
        Date rowEnd;
        const char* yearColumn;
        const char* sameAs;
    } cases[] = {
        {"Australia", on(31, 7, 2007), "Fin Year", "1 Month"},   // July opens the financial year
        {"Australia", on(30, 6, 2007), "Fin Year", "12 Months"}, // June closes it
        {"Australia", on(31, 12, 2006), "Fin Year", "6 Months"},
        {"Australia", on(30, 9, 2006), "Fin Year", "3 Months"},
        {"Australia", on(31, 1, 2007), "Cal Year", "1 Month"},
        {"Australia", on(31, 3, 2007), "Cal Year", "3 Months"},
        {"United States", on(31, 1, 2007), "Fin Year", "1 Month"},
        {"United States", on(30, 6, 2007), "Fin Year", "6 Months"},
        {"United States", on(31, 12, 2006), "Fin Year", "12 Months"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + c.rowEnd.toString(0).toUTF8() + " " + c.yearColumn);
        useCountry(c.country);
        PortfolioPerformanceTable* table = totalTable();
        const CellResult& year = cell(table, c.rowEnd, c.yearColumn);
        ASSERT_EQ(year.type, CellResultType::Percent);
        EXPECT_EQ(year.value, cell(table, c.rowEnd, c.sameAs).value);
        delete table;
    }
    // With the year starting in January the financial year is the calendar year.
    useCountry("United States");
    PortfolioPerformanceTable* table = totalTable();
    for (const Date& rowEnd : rowEnds(table)) {
        const CellResult& fin = cell(table, rowEnd, "Fin Year");
        const CellResult& cal = cell(table, rowEnd, "Cal Year");
        EXPECT_EQ(fin.type, cal.type) << rowEnd.toString(0).toUTF8();
        EXPECT_EQ(fin.value, cal.value) << rowEnd.toString(0).toUTF8();
    }
}

TEST_F(PerformanceTable, AnnualiseCompoundsToTheReturnOverTheYears)
{
    EXPECT_NEAR(Self::annualise(33.1, 3), 10.0, 1e-12);   // 1.1^3 = 1.331
    EXPECT_NEAR(Self::annualise(61.051, 5), 10.0, 1e-12); // 1.1^5 = 1.61051
    EXPECT_NEAR(Self::annualise(-27.1, 3), -10.0, 1e-12); // 0.9^3 = 0.729
    EXPECT_EQ(Self::annualise(0.0, 3), 0.0);
    EXPECT_EQ(Self::annualise(-100.0, 3), -100.0);
    EXPECT_TRUE(std::isnan(Self::annualise(-150.0, 3)));
}

TEST_F(PerformanceTable, AnnualisedCellsOverThreeAndFiveYears)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    Date::setViewDate(on(31, 5));
    monthEnds(portfolio, on(31, 5, 2003), on(30, 4), 1000.0);
    dayRecord(portfolio, on(31, 5), 1331.0);
    PortfolioPerformanceTable* table = totalTable();
    // (1331 - 1000) / 1000 = 33.1 % over 3 years: 10 % a year
    EXPECT_NEAR(cell(table, on(31, 5), "3 Years Ann.").value, 10.0, 1e-9);
    EXPECT_NEAR(cell(table, on(31, 5), "5 Years Ann.").value, (std::pow(1.331, 0.2) - 1.0) * 100.0, 1e-9);
    // A year earlier the 5-year span would start in May 2002, before the records.
    EXPECT_NEAR(cell(table, on(31, 5, 2007), "3 Years Ann.").value, 0.0, 1e-9);
    EXPECT_TRUE(isEmpty(cell(table, on(31, 5, 2007), "5 Years Ann.")));
}

TEST_F(PerformanceTable, AReturnBelowMinus100PercentHasNoAnnualisedFigure)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    Date::setViewDate(on(31, 5));
    // 1000 at the start, 5000 paid in, 1000 left at the end: (1000 - 1000 - 5000) / 1000 = -500 %
    monthEnds(portfolio, on(31, 5, 2005), on(30, 4), 1000.0);
    dayRecord(portfolio, on(31, 5), 1000.0, 5000.0);
    PortfolioPerformanceTable* table = totalTable();
    EXPECT_NEAR(cell(table, on(31, 5), "12 Months").value, -500.0, 1e-9);
    EXPECT_TRUE(isEmpty(cell(table, on(31, 5), "3 Years Ann.")));
}

TEST_F(PerformanceTable, BrokerageOfAMonthsLastDayCountsInThatMonthOnly)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    XMLSharePortfolio* records = portfolio->portfolio();
    addParcel(records, u"ABC.AX", on(31, 3), 100, 1.0, 30.0);
    addParcel(records, u"ABC.AX", on(1, 4), 100, 1.0, 5.0);
    XMLSellEvent* sale = addSale(records, u"XYZ.AX", on(29, 2), on(31, 3), 100, 1.0, 1.5);
    sale->buyBrokerage()->setValue(u"10.00");
    sale->sellBrokerage()->setValue(u"20.00");
    dayRecords(portfolio, on(1, 1), on(15, 5), 10000.0);
    Date::setViewDate(on(15, 5));
    PortfolioPerformanceTable* table = totalTable();
    EXPECT_NEAR(cell(table, on(29, 2), "Brokerage %").value, 0.1, 1e-12);  // the sold parcel's purchase: 10 / 10000
    EXPECT_NEAR(cell(table, on(31, 3), "Brokerage %").value, 0.5, 1e-12);  // purchase 30 and sale 20 on 31/3
    EXPECT_NEAR(cell(table, on(30, 4), "Brokerage %").value, 0.05, 1e-12); // only the purchase of 1/4
    EXPECT_EQ(cell(table, on(15, 5), "Brokerage %").type, CellResultType::Percent);
    EXPECT_EQ(cell(table, on(15, 5), "Brokerage %").value, 0.0);
    EXPECT_EQ(shownText(table, on(31, 3), "Brokerage %"), "0.50%");
    // January's row starts on 31/12/2007, which has no record: no capital to compare with.
    EXPECT_TRUE(isEmpty(cell(table, on(31, 1), "Brokerage %")));

    // A refresh reads the records again.
    addParcel(records, u"ABC.AX", on(2, 5), 100, 1.0, 40.0);
    table->refresh();
    EXPECT_NEAR(cell(table, on(15, 5), "Brokerage %").value, 0.4, 1e-12);
}

TEST_F(PerformanceTable, ExternalFlowsCountEachDayOnceAndLeaveReturnsAlone)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    dayRecord(portfolio, on(10, 1), 1000.0, 1000.0); // the first record: the opening deposit
    dayRecords(portfolio, on(11, 1), on(30, 3), 1000.0);
    dayRecord(portfolio, on(31, 3), 1500.0, 500.0); // paid in on the month's last day
    dayRecord(portfolio, on(1, 4), 1700.0, 200.0);
    dayRecords(portfolio, on(2, 4), on(14, 4), 1700.0);
    dayRecord(portfolio, on(15, 4), 1650.0, -50.0);
    dayRecords(portfolio, on(16, 4), on(31, 5), 1650.0);
    Date::setViewDate(on(31, 5));
    PortfolioPerformanceTable* table = totalTable();
    struct Case
    {
        Date rowEnd;
        double flow; // 0: an empty cell
    } cases[] = {
        {on(31, 1), 1000.0},                                         // the oldest row counts from the first record
        {on(29, 2), 0.0},    {on(31, 3), 500.0}, {on(30, 4), 150.0}, // 200 - 50; 31/3 belongs to March
        {on(31, 5), 0.0},
    };
    for (const Case& c : cases) {
        const CellResult& flow = cell(table, c.rowEnd, "External Flow");
        if (c.flow == 0.0) {
            EXPECT_TRUE(isEmpty(flow)) << c.rowEnd.toString(0).toUTF8();
            continue;
        }
        EXPECT_EQ(flow.type, CellResultType::Currency);
        EXPECT_NEAR(flow.value, c.flow, 1e-9) << c.rowEnd.toString(0).toUTF8();
    }
    // Money paid in is no gain: every return over the spans with both ends is 0.
    for (const char* header : {"1 Month", "3 Months", "Cal Year"})
        EXPECT_NEAR(cell(table, on(30, 4), header).value, 0.0, 1e-9) << header;
    // The oldest row starts where there is no record.
    EXPECT_TRUE(isEmpty(cell(table, on(31, 1), "1 Month")));
    EXPECT_TRUE(isEmpty(cell(table, on(31, 1), "Brokerage %")));
}

TEST_F(PerformanceTable, AStartCapitalOfZeroAtFourDecimalsLeavesTheReturnEmpty)
{
    // Three portfolios whose capitals at the start, -0.10, -0.20 and 0.30,
    // add up to a tiny negative residue in binary (-5.6e-17), written "-0.0000".
    for (const auto& [name, start] :
         {std::make_pair("Low", -0.10), std::make_pair("Lower", -0.20), std::make_pair("High", 0.30)}) {
        SharePortfolioUser* portfolio = addPortfolio(name);
        dayRecord(portfolio, on(31, 3), start);
        dayRecords(portfolio, on(1, 4), on(30, 4), 100.0);
    }
    Date::setViewDate(on(30, 4));
    PortfolioPerformanceTable* table = totalTable();
    ASSERT_EQ(rowEnds(table), (std::vector<Date>{on(30, 4), on(31, 3)}));
    EXPECT_TRUE(isEmpty(cell(table, on(30, 4), "1 Month")));
    EXPECT_TRUE(isEmpty(cell(table, on(30, 4), "Brokerage %")));
    EXPECT_EQ(shownText(table, on(30, 4), "1 Month"), "");
    EXPECT_NEAR(cell(table, on(30, 4), "Total Capital").value, 300.0, 1e-9);
}

TEST_F(PerformanceTable, InTheTotalAPortfolioCountsOnlyInSpansItHasBothEndsOf)
{
    SharePortfolioUser* early = addPortfolio("Early");
    SharePortfolioUser* late = addPortfolio("Late");
    dayRecords(early, on(31, 12, 2007), on(30, 1), 1000.0);
    dayRecord(early, on(31, 1), 1100.0);
    dayRecords(late, on(15, 1), on(31, 1), 5000.0); // no record of 31/12/2007
    Date::setViewDate(on(31, 1));
    PortfolioPerformanceTable* table = totalTable();
    EXPECT_NEAR(cell(table, on(31, 1), "Total Capital").value, 6100.0, 1e-9);
    EXPECT_NEAR(cell(table, on(31, 1), "1 Month").value, 10.0, 1e-9); // Early alone: (1100 - 1000) / 1000
    // December's row: only Early has its end, and nobody its start.
    EXPECT_NEAR(cell(table, on(31, 12, 2007), "Total Capital").value, 1000.0, 1e-9);
    EXPECT_TRUE(isEmpty(cell(table, on(31, 12, 2007), "1 Month")));
}

TEST_F(PerformanceTable, IndexCellsAreEmptyWithoutExactlyOneIndexOfOnePortfolio)
{
    SharePortfolioUser* none = addPortfolio("None");
    SharePortfolioUser* first = addPortfolio("First");
    SharePortfolioUser* second = addPortfolio("Second");
    first->portfolio()->setComparisonIndex(u"^AORD");
    second->portfolio()->setComparisonIndex(u"^GSPC");
    for (SharePortfolioUser* portfolio : allPortfolios()) dayRecords(portfolio, on(1, 1), on(31, 3), 1000.0);
    for (const char* code : {"^AORD", "^GSPC"}) {
        indexClose(code, on(1, 1, 2007), 100.0);
        indexClose(code, on(31, 3), 100.0);
    }
    Date::setViewDate(on(31, 3));
    // Each index alone has its figures.
    for (SharePortfolioUser* portfolio : {first, second}) {
        PortfolioPerformanceTable* table = portfolioTable(portfolio);
        EXPECT_EQ(shownText(table, on(31, 3), "Index"), "100.00");
        EXPECT_EQ(shownText(table, on(31, 3), "12 Months Index"), "0.00%");
        delete table;
    }
    // A portfolio without an index, and two portfolios with two indexes in one table.
    for (PortfolioPerformanceTable* table :
         {portfolioTable(none), makeTable({first, second}, false, uniqueTableName("Two"))}) {
        ASSERT_EQ(rowEnds(table).size(), 3u);
        for (const Date& rowEnd : rowEnds(table))
            for (const char* header : indexHeaders)
                EXPECT_TRUE(isEmpty(cell(table, rowEnd, header))) << header << " " << rowEnd.toString(0).toUTF8();
    }
}

TEST_F(PerformanceTable, IndexCellsOfAPortfolioWithItsIndex)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    portfolio->portfolio()->setComparisonIndex(u"^AORD");
    dayRecords(portfolio, on(1, 1, 2005), on(31, 3), 1000.0);
    indexClose("^AORD", on(31, 3, 2005), 100.0);
    indexClose("^AORD", on(31, 3, 2007), 120.0);
    indexClose("^AORD", on(31, 12, 2007), 125.0);
    indexClose("^AORD", on(29, 2), 130.0);
    indexClose("^AORD", on(31, 3), 133.1);
    Date::setViewDate(on(31, 3));
    PortfolioPerformanceTable* table = portfolioTable(portfolio);
    EXPECT_EQ(cell(table, on(31, 3), "Index").type, CellResultType::Text);
    EXPECT_EQ(cell(table, on(31, 3), "Index").text, String(u"133.10"));
    EXPECT_EQ(shownText(table, on(31, 3), "Index"), "133.10");
    EXPECT_NEAR(cell(table, on(31, 3), "1 Month Index").value, 2.384615384615, 1e-9);    // 133.1 / 130
    EXPECT_NEAR(cell(table, on(31, 3), "3 Months Index").value, 6.48, 1e-9);             // 133.1 / 125
    EXPECT_NEAR(cell(table, on(31, 3), "Cal Year Index").value, 6.48, 1e-9);             // since 31/12/2007
    EXPECT_NEAR(cell(table, on(31, 3), "12 Months Index").value, 10.916666666667, 1e-9); // 133.1 / 120
    EXPECT_NEAR(cell(table, on(31, 3), "3 Years Index Ann.").value, 10.0, 1e-9);         // 133.1 / 100 over 3 years
    // 30/6/2007 and 30/9/2007 take the close of 31/3/2007, the last before them.
    EXPECT_NEAR(cell(table, on(31, 3), "6 Months Index").value, 10.916666666667, 1e-9);
    EXPECT_NEAR(cell(table, on(31, 3), "9 Months Index").value, 10.916666666667, 1e-9);
    // Before its first close the index has no price; the portfolio's records do not matter.
    EXPECT_TRUE(isEmpty(cell(table, on(28, 2, 2005), "Index")));
    EXPECT_TRUE(isEmpty(cell(table, on(31, 3, 2005), "1 Month Index")));
    EXPECT_NEAR(cell(table, on(31, 3, 2006), "12 Months Index").value, 0.0, 1e-9);
    // The long-term index figure only where the portfolio's own records reach back as far.
    EXPECT_TRUE(isEmpty(cell(table, on(31, 3), "5 Years Index Ann.")));
    indexClose("^AORD", on(31, 3, 2003), 100.0);
    {
        MainMutex::Lock lock(mainMutex());
        table->refresh();
    }
    EXPECT_TRUE(isEmpty(cell(table, on(31, 3), "5 Years Index Ann.")));
}

TEST_F(PerformanceTable, APriceOfAHeldShareRefillsOnlyTheCurrentMonthsRow)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    addParcel(portfolio->portfolio(), u"BHP.AX", on(1, 1), 100, 10.0, 0.0);
    dayRecords(portfolio, on(1, 1), on(15, 5), 0.0);
    for (Date day = on(1, 1); day <= on(15, 5); day.addDays(1))
        addShareValue(portfolio->capitalRecord().dayCapFor(day), u"BHP.AX", 100, 10.0);
    Date::setViewDate(on(15, 5));
    PortfolioPerformanceTable* table = portfolioTable(portfolio);
    ASSERT_EQ(shownText(table, on(15, 5), "Total Capital"), shownText(table, on(30, 4), "Total Capital"));
    const std::string before = shownText(table, on(15, 5), "Total Capital");
    // New prices reach the records of the current day (and, here, of April's end too).
    auto newPrice = [&](const Date& day) {
        portfolio->capitalRecord().dayCapFor(day)->shareVal(0)->price()->setValue(u"12.00");
    };
    newPrice(on(15, 5));
    newPrice(on(30, 4));
    const int rebuilds = watcher.rebuilds;

    onWorker([&] { table->currentPriceChanged(u"RIO.AX", 50.0); }); // not held
    processPendingEvents();
    EXPECT_EQ(watcher.refills, 0);
    EXPECT_EQ(shownText(table, on(15, 5), "Total Capital"), before);

    onWorker([&] { table->currentPriceChanged(u"BHP.AX", 12.0); });
    ASSERT_TRUE(processEventsUntil([&] { return watcher.refills == 1; }));
    EXPECT_NE(shownText(table, on(15, 5), "Total Capital"), before);
    EXPECT_NEAR(cell(table, on(15, 5), "Total Capital").value, 1200.0, 1e-9);
    EXPECT_NEAR(cell(table, on(15, 5), "1 Month").value, 0.0, 1e-9); // both ends valued at 12
    EXPECT_EQ(shownText(table, on(30, 4), "Total Capital"), before); // older rows keep their cells
    EXPECT_EQ(watcher.rebuilds, rebuilds);

    onWorker([&] { table->pricesUpdated(); });
    ASSERT_TRUE(processEventsUntil([&] { return watcher.refills == 2; }));
    EXPECT_EQ(watcher.rebuilds, rebuilds);

    // Ordered oldest first, the current month's row is refilled where it stands.
    for (int click = 0; click < 2 && rowEnds(table).front() == on(15, 5); ++click) {
        MainMutex::Lock lock(mainMutex());
        table->sortByRowKey();
    }
    ASSERT_NE(rowEnds(table).front(), on(15, 5));
    const std::string atTwelve = shownText(table, on(15, 5), "Total Capital");
    portfolio->capitalRecord().dayCapFor(on(15, 5))->shareVal(0)->price()->setValue(u"13.00");
    onWorker([&] { table->currentPriceChanged(u"BHP.AX", 13.0); });
    ASSERT_TRUE(processEventsUntil([&] { return watcher.refills == 3; }));
    EXPECT_NEAR(cell(table, on(15, 5), "Total Capital").value, 1300.0, 1e-9);
    EXPECT_NE(shownText(table, on(15, 5), "Total Capital"), atTwelve);
}

// The index's closes come from the site after the table is shown, in a pass
// of the price updater that fetches history only: its answer alone refills
// every month's row and tells the watcher (the portfolio's summary) once,
// and the table then reads as one made with every close held.
TEST_F(PerformanceTable, TheIndexsClosesRefillEveryRowWhenTheyArrive)
{
    TestPriceService online(true);
    SharePortfolioUser* portfolio = addPortfolio("Main");
    portfolio->portfolio()->setComparisonIndex(u"^AORD");
    dayRecords(portfolio, on(1, 1), on(31, 3), 1000.0);
    Date::setViewDate(on(31, 3));
    PortfolioPerformanceTable* table = portfolioTable(portfolio);
    ASSERT_EQ(rowEnds(table), (std::vector<Date>{on(31, 3), on(29, 2), on(31, 1)}));
    const auto indexTexts = [&] {
        std::vector<std::string> texts;
        for (const Date& end : rowEnds(table)) texts.push_back(shownText(table, end, "Index"));
        return texts;
    };
    const std::vector<std::string> waiting = indexTexts();
    const int refills = watcher.refills;

    for (int pass = 0; pass < 10 && updaterAwaitsHistory(); ++pass) online.fetchWhatViewsWaitFor();
    ASSERT_FALSE(updaterAwaitsHistory()) << "the views kept asking for closes";
    const std::vector<std::string> arrived = indexTexts();
    for (size_t row = 0; row < arrived.size(); ++row) {
        const double close = FixtureQuoteSite::closeOn("^AORD", rowEnds(table)[row]);
        EXPECT_EQ(waiting[row], "") << "row " << row << ": a close on its way shows none";
        EXPECT_EQ(arrived[row], String::fromDouble(close, 2).toUTF8()) << "row " << row;
    }
    EXPECT_GT(watcher.refills, refills) << "the summary was not told";
    const std::vector<std::vector<std::string>> refilled = shownTexts(*table);
    {
        MainMutex::Lock lock(mainMutex());
        table->refresh();
    }
    EXPECT_EQ(shownTexts(*table), refilled) << "a row was not refilled with the index's closes";
}

TEST_F(PerformanceTable, ObservesPricesForItsWholeLife)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    PortfolioPerformanceTable* table = portfolioTable(portfolio);
    PriceUpdater& updater = KorvelInternet::Instance()->updater;
    EXPECT_TRUE(updater.hasObserver(table));
    EXPECT_FALSE(updater.hasCode(u"^AORD"));
    delete table;
    EXPECT_FALSE(updater.hasObserver(table));

    // At shutdown the price service goes before the views.
    table = portfolioTable(portfolio);
    {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::reset();
    }
    delete table;
}

TEST_F(PerformanceTable, ACellThatCannotBeReckonedShowsError)
{
    SharePortfolioUser* portfolio = addPortfolio("Main");
    addParcel(portfolio->portfolio(), u"ABC.AX", on(15, 3), 100, 1.0, 30.0)->buyDate()->setValue(u"mid March");
    dayRecords(portfolio, on(1, 1), on(31, 3), 1000.0);
    Date::setViewDate(on(31, 3));
    PortfolioPerformanceTable* table = totalTable();
    EXPECT_EQ(shownText(table, on(31, 3), "Brokerage %"), "error");
    EXPECT_EQ(shownText(table, on(31, 3), "1 Month"), "0.00%");
}

// A portfolio of fifteen months with its index, the quote site failing every
// history request: the index cells only stay empty, and nothing is asked.
TEST_F(PerformanceTable, AFailingSiteLeavesTheIndexCellsEmptyWithoutAQuestion)
{
    // The site answers every page with its own failure: a site that fails, as
    // the test means, not one that cannot be reached.
    server.status(FixtureQuoteSite::HistoryPath, 500, "Internal Server Error");
    server.status(FixtureQuoteSite::QuotePath, 500, "Internal Server Error");
    {
        MainMutex::Lock lock(mainMutex());
        QuietModeGuard quiet;
        ASSERT_TRUE(KorvelInternet::Instance()->goOnline());
    }
    SharePortfolioUser* portfolio = addPortfolio("Main");
    portfolio->portfolio()->setComparisonIndex(u"^AORD");
    dayRecords(portfolio, on(1, 1, 2007), on(31, 3), 1000.0);
    Date::setViewDate(on(31, 3));
    PortfolioPerformanceTable* table = portfolioTable(portfolio);
    {
        MainMutex::Lock lock(mainMutex());
        table->refresh();
    }
    const std::vector<Date> rows = rowEnds(table);
    EXPECT_GE(rows.size(), 15u);
    for (const Date& row : rows)
        for (const char* header : indexHeaders) {
            SCOPED_TRACE(row.toString(0).toUTF8() + " " + header);
            EXPECT_TRUE(isEmpty(cell(table, row, header)));
        }
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().size() << " boxes";
    EXPECT_GT(server.requests().size(), 0u) << "the site was asked";
}

// A portfolio whose current day waits on closes (a purchase booked while the
// cache lacks them): the current period's capital and returns are not known,
// in the Total as in the portfolio's own table, rather than the other
// portfolios' figures standing for the whole; the months before the wait stand.
TEST_F(PerformanceTable, TheCurrentPeriodIsNotKnownWhileAPortfoliosDayWaits)
{
    TestPriceService online(true);
    const Date today = Date::systemToday();
    const auto back = [&today](int days) { return Date(today.julianDay() - days); };
    SharePortfolioUser* steady = addPortfolio("Steady");
    dayRecords(steady, back(70), today, 1000.0);
    SharePortfolioUser* waiting = addPortfolio("Waiting");
    addCash(waiting->portfolio(), back(60), 5000, 4, String(u"DEPOSIT"));
    addParcel(waiting->portfolio(), String(u"BHP.AX"), back(8), 100, 21.58, 9.95);
    {
        MainMutex::Lock lock(mainMutex());
        waiting->refreshCapitalRecords();
    }
    ASSERT_TRUE(waiting->capitalRecord().awaitsDay(today)) << "today did not wait on its closes";
    const Date beforeTheWait = PerformancePeriod::monthEnd(back(8), 1);

    PortfolioPerformanceTable* total = totalTable();
    ASSERT_FALSE(rowEnds(total).empty());
    ASSERT_EQ(rowEnds(total).front(), today);
    for (const char* header : {"Total Capital", "1 Month"})
        EXPECT_TRUE(isEmpty(cell(total, today, header))) << header << " of the other portfolio stood for the whole";
    EXPECT_NEAR(cell(total, beforeTheWait, "Total Capital").value, 6000.0, 1e-9) << "a month before the wait";

    PortfolioPerformanceTable* own = portfolioTable(waiting);
    ASSERT_FALSE(rowEnds(own).empty()) << "the waiting portfolio's periods vanished";
    EXPECT_EQ(rowEnds(own).front(), today);
    EXPECT_TRUE(isEmpty(cell(own, today, "Total Capital")));
    EXPECT_NEAR(cell(own, beforeTheWait, "Total Capital").value, 5000.0, 1e-9);
}
