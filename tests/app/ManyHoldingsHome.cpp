/*
 * Builds a home on disk whose records and quote site agree with each other. The constructor
 * prepares the folder, registers the quotes, writes the locator files that go with the site and
 * last stores the encoded portfolios.
 */
#include "ManyHoldingsHome.h"

#include "ProgramRun.h"

#include "foundation/Date.h"
#include "records/elements/XMLPortfolios.h"
#include "support/RecordsBuilders.h"

#include <filesystem>
#include <string>

namespace Korvel::Test {

namespace {

// Used for both the parcels and the quotes, so the codes match: holding 7 is H7.AX in each.
std::string manyHoldingsCode(int holding)
{
    return "H" + std::to_string(holding) + ".AX";
}

Date manyHoldingsDaysAgo(int days)
{
    Date day = Date::systemToday();
    day.addDays(-days);
    return day;
}

std::string manyHoldings()
{
    XMLPortfolios portfolios;
    for (int p = 0; p < ManyHoldingsHome::portfolioCount; ++p) {
        XMLSharePortfolio* portfolio = addPortfolio(portfolios, String(u"Portfolio ") + String::fromLong(p));
        // Dated 20 days back, the cash precedes the oldest parcel, which is 14 days old; the
        // newest is 5.
        addCash(portfolio, manyHoldingsDaysAgo(20), 1e7, 4, String(u"DEPOSIT"));
        for (int h = 0; h < ManyHoldingsHome::holdingsPerPortfolio; ++h)
            for (int parcel = 0; parcel < ManyHoldingsHome::parcelsPerHolding; ++parcel)
                addParcel(portfolio, String(manyHoldingsCode(h)), manyHoldingsDaysAgo(14 - parcel), 10 + parcel,
                          1.5 + h, 9.95);
    }
    return encoded(portfolios);
}

} // namespace

ManyHoldingsHome::ManyHoldingsHome()
{
    prepareProgramHome(path());
    const std::string product = path() + "/.local/share/Brindlemoor/Korvel";
    std::filesystem::create_directories(product + "/Config");
    // One quote per code is enough, as the portfolios share them: 50 quotes serve 1000 holdings.
    for (int h = 0; h < holdingsPerPortfolio; ++h)
        m_site.addQuote({manyHoldingsCode(h), "Holding", "Australia", "2.50"});
    m_site.writeLocatorFiles(product + "/Config");
    writeFile(product + "/Data/Portfolios.xml", manyHoldings());
}

} // namespace Korvel::Test
