// Days without trading in the daily records built from nothing against a
// quote site that answers at once: each is valued at the close of the nearest
// earlier trading day, which the site has, also where the split check's
// window of days starts on it; the portfolio's own trade stands in for none.
#include "DailyRecordsBook.h"

#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/RecordsBuilders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String siteCode(u"BHP.AX");

// The site's close on the day, or on the nearest weekday before it, as the
// daily records write a price.
std::string closeCarriedTo(const Date& day)
{
    Date traded(day);
    while (traded.isWeekend()) traded.addDays(-1);
    return String::fromDouble(FixtureQuoteSite::closeOn(siteCode.toUTF8(), traded), 4).toUTF8();
}

class DaysWithoutTrading : public DailyRecordsBook
{
protected:
    void TearDown() override
    {
        DailyRecordsBook::TearDown();
        if (KorvelInternet::hasInstance()) KorvelInternet::reset();
    }

    // A new portfolio with no daily records, and a price service with an
    // empty cache: every close comes from the site.
    void startAfresh(const Date& today)
    {
        if (KorvelInternet::hasInstance()) KorvelInternet::reset();
        const std::string cacheFolder = Platform::Instance()->cacheDirectory(ui.productName()).toUTF8();
        for (const auto& entry : std::filesystem::directory_iterator(cacheFolder))
            std::filesystem::remove_all(entry.path());
        site.writeLocatorFiles(Platform::Instance()->configDirectory(ui.productName()).toUTF8());
        startPortfolio(today);
    }

    // The price the day's record values the code at; "none" without one.
    std::string priceOn(const Date& day) const
    {
        if (!user->capitalRecord().hasDayCapFor(day)) return "none";
        const XMLDayCap* dayCap = user->capitalRecord().dayCapFor(day);
        for (unsigned i = 0; i < dayCap->shareValCount(); ++i)
            if (dayCap->shareVal(i)->code()->value() == siteCode) return dayCap->shareVal(i)->price()->valueUTF8();
        return "none";
    }

    FixtureWebServer server;
    FixtureQuoteSite site{server};
    MainMutex::Lock lock{mainMutex()};
};

} // namespace

TEST_F(DaysWithoutTrading, AWeekendThatStartsTheSplitChecksWindowGetsFridaysClose)
{
    const Date today(2006, 6, 30); // a Friday
    struct Case
    {
        const char* what;
        Date bought;
        Date weekendDay; // where a window the split check asks for starts
    };
    const Case cases[] = {
        // The first day of the records, and the day before it that the split check compares.
        {"the first day a Saturday", Date(2006, 6, 3), Date(2006, 6, 3)},
        {"the first day a Sunday", Date(2006, 6, 4), Date(2006, 6, 4)},
        // A window of a whole page: the Sunday to 92 days on holds 66 weekdays.
        {"the first day a Sunday a quarter back", Date(2006, 3, 5), Date(2006, 3, 5)},
        // Bought on a Friday 92 days before a Saturday: a page reaching from
        // the Friday to that Saturday leaves the Sunday to start the next.
        {"a Sunday after a page that ends on the Saturday", Date(2006, 3, 10), Date(2006, 6, 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh(today);
        addParcel(portfolio, siteCode, c.bought, 100, 1.0, 0); // a trade price the site never has
        {
            const SiteAskingScope asAtStartUp; // a build from nothing, as the next start makes it
            user->refreshCapitalRecords();
        }
        ASSERT_TRUE(ui.shown().empty()) << ui.shown().front().text.toUTF8();

        EXPECT_EQ(priceOn(c.weekendDay), closeCarriedTo(c.weekendDay));
        std::vector<std::string> otherwise;
        for (Date day = c.bought; day <= today; day.addDays(1))
            if (priceOn(day) != closeCarriedTo(day)) otherwise.push_back(day.toString(3).toUTF8() + " " + priceOn(day));
        EXPECT_EQ(otherwise, std::vector<std::string>()) << "days not valued at the site's close";
    }
}
