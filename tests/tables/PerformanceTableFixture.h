#pragma once

// What a performance table needs around it: a shown main window, the price
// service (its locator files pointed at a fixture quote site, its updater
// stopped, so no pass of price updates runs unasked), the country options
// with a chosen country, and portfolios whose daily records each test writes
// straight into their capital record store.
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/TestMainWindow.h"
#include "tables/PortfolioPerformanceTable.h"
#include "support/TableTestSupport.h"

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Korvel {
// Dates in failure messages as d/m/yyyy.
inline void PrintTo(const Date& date, std::ostream* out)
{
    *out << date.toString(0).toUTF8();
}
} // namespace Korvel

namespace Korvel::Test {

// A day of 2008 unless the year is given.
Date on(int dayOfMonth, int month, int year = 2008);

// One code's share value of a day record.
struct Holding
{
    const char* code;
    double number;
    double price;
};

class PerformanceTableTest : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A portfolio of that name with its bookkeeping object; its records file
    // of daily records is not read (there is none) and never written.
    SharePortfolioUser* addPortfolio(const char* name);
    // The portfolio's record of the day, with its cash and share values.
    void dayRecord(SharePortfolioUser* portfolio, const Date& day, double cashTotal, double cashInjected = 0.0,
                   const std::vector<Holding>& holdings = {});
    // A record for every day from first to last, each with the same cash
    // and no shares.
    void dayRecords(SharePortfolioUser* portfolio, const Date& first, const Date& last, double cashTotal);
    // The country of residence: "Australia" starts its financial year in
    // July, "United States" in January.
    void useCountry(const char* country);

    // The close of an index on a day, in the price cache (the price service is
    // offline, so a day the cache lacks has no price). Each close holds for
    // every calendar day up to the next close.
    void indexClose(const char* code, const Date& day, double close);

    // A table in the window, shown; the window owns it.
    PortfolioPerformanceTable* makeTable(const std::vector<SharePortfolioUser*>& shown, bool noIndex,
                                         const String& name);
    PortfolioPerformanceTable* totalTable() { return makeTable(allPortfolios(), true, uniqueTableName("Total")); }
    PortfolioPerformanceTable* portfolioTable(SharePortfolioUser* portfolio)
    {
        return makeTable({portfolio}, false, uniqueTableName("Portfolio"));
    }
    std::vector<SharePortfolioUser*> allPortfolios() const;

    // The cell of a row (by the end of its period) in the column with that header.
    const CellResult& cell(PortfolioPerformanceTable* table, const Date& rowEnd, const char* header) const;
    // The cell's text in the widget; empty while the column is hidden.
    std::string shownText(PortfolioPerformanceTable* table, const Date& rowEnd, const char* header) const;
    // The row ends, from the first row shown down.
    std::vector<Date> rowEnds(PortfolioPerformanceTable* table) const;

    XMLPortfolios root;
    std::vector<std::unique_ptr<SharePortfolioUser>> users;
    std::map<String, std::map<Date, double>> indexCloses;
    CountingWatcher watcher;
    FixtureWebServer server;
    FixtureQuoteSite site{server};
};

// A cell that shows nothing.
bool isEmpty(const CellResult& result);

} // namespace Korvel::Test
