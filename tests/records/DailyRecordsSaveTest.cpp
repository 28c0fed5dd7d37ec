// What a save writes after the price updater's passes, on real files: the
// updater announces every price of each pass, changed or not, and only a
// price that changes a value of the daily records or the price cache has its
// file written again.
#include "SystemDays.h"
#include "support/FileIdentity.h"
#include "support/RecordsBuilders.h"
#include "support/RecordingUserInteraction.h"
#include "support/TestPriceService.h"

#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"
#include "internet/prices/PriceUpdater.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLPortfolios.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using Clock = std::chrono::steady_clock;

// Hears the end of each pass.
struct PassEnds : PriceUpdater::PricesObserver
{
    int passes = 0;
    void pricesUpdated() override { ++passes; }
};

// A portfolio holding two codes of a local quote site, its daily records
// built from the site's history and saved; the site's quote page answers the
// current price the test sets for each code.
class DailyRecordsSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An earlier test of this process may have left daily records of a
        // portfolio of the same name; this one starts from none.
        const std::string dataFolder = Platform::Instance()->dataDirectory(ui.productName()).toUTF8();
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder))
            std::filesystem::remove_all(entry.path());
        setPrice("BHP.AX", "12.34");
        setPrice("TST.AX", "0.455");
        prices.server.handle(FixtureQuoteSite::QuotePath, [this](const FixtureRequest& request) {
            std::lock_guard<std::mutex> lock(m_quotesMutex);
            const std::string code = queryValue(request.query, "s");
            FixtureResponse response;
            response.body = FixtureQuoteSite::quotePage({code, "Quoted " + code, "Australia", m_quotes[code]});
            return response;
        });
        XMLSharePortfolio* portfolio = addPortfolio(root, u"Main");
        addCash(portfolio, daysAgo(6), 10000, 4, u"DEPOSIT");
        addParcel(portfolio, u"BHP.AX", daysAgo(5), 100, 11.5, 0);
        addParcel(portfolio, u"TST.AX", daysAgo(3), 1000, 0.5, 0);
        user = std::make_unique<SharePortfolioUser>(portfolio);
        {
            // Built against the site, as at a start.
            const SiteAskingScope asAtStartUp;
            user->refreshCapitalRecords();
        }
        ASSERT_TRUE(record().hasDayCapFor(Date::systemToday()));
        saveAll();
        ASSERT_TRUE(fileIdentity(recordsFile()).exists);
    }
    void TearDown() override
    {
        updater.reset(); // its thread ends before the service goes
        user.reset();
    }

    void setPrice(const std::string& code, const std::string& price)
    {
        std::lock_guard<std::mutex> lock(m_quotesMutex);
        m_quotes[code] = price;
    }
    SharePortfolioCapitalRecordUser& record() { return user->capitalRecord(); }
    std::string recordsFile() { return record().path().toUTF8(); }
    std::string cacheFile(const std::string& code)
    {
        return Platform::Instance()->cacheDirectory(ui.productName()).toUTF8() + "PriceCache." + code + ".xml";
    }
    // The save of the window, as far as prices reach: the price cache, then the daily records.
    void saveAll()
    {
        prices.service().saveCache();
        record().save();
    }

    // One pass of a price updater over the portfolio's codes, heard by the
    // daily records and the price cache as the program's own updater is.
    ::testing::AssertionResult runPass()
    {
        if (!updater) {
            updater = std::make_unique<PriceUpdater>(&prices.service(), 0);
            for (const char16_t* code : {u"BHP.AX", u"TST.AX"}) updater->addCode(String(code));
            updater->addObserver(&record());
            updater->addObserver(&prices.service());
            updater->addObserver(&ends);
        } else {
            updater->wakeUp();
        }
        const int before = ends.passes;
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(60);
        while (ends.passes == before) {
            if (Clock::now() > giveUp) return ::testing::AssertionFailure() << "no pass ended in a minute";
            MainMutex::FullRelease release(mainMutex());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ::testing::AssertionSuccess();
    }

    std::string todaysPrice(const char16_t* code)
    {
        const XMLDayCap* today = record().dayCapFor(Date::systemToday());
        for (unsigned i = 0; i < today->shareValCount(); ++i)
            if (today->shareVal(i)->code()->value() == String(code)) return today->shareVal(i)->price()->valueUTF8();
        return "none";
    }

    RecordingUserInteraction ui;
    MainMutex::Lock lock{mainMutex()};
    TestPriceService prices{true};
    XMLPortfolios root;
    std::unique_ptr<SharePortfolioUser> user;
    PassEnds ends;
    std::unique_ptr<PriceUpdater> updater;

private:
    std::mutex m_quotesMutex;
    std::map<std::string, std::string> m_quotes;
};

} // namespace

TEST_F(DailyRecordsSave, APassOfThePricesHeldWritesNothingAndAChangedPriceIsWritten)
{
    // The first pass brings today's current prices in place of the closes the
    // day was built with.
    ASSERT_TRUE(runPass());
    EXPECT_EQ(todaysPrice(u"BHP.AX"), "12.3400");
    EXPECT_EQ(todaysPrice(u"TST.AX"), "0.4550");
    const FileIdentity built = fileIdentity(recordsFile());
    saveAll();
    const FileIdentity priced = fileIdentity(recordsFile());
    EXPECT_NE(priced, built) << "today's new prices are written";
    const FileIdentity bhpCache = fileIdentity(cacheFile("BHP.AX"));
    const FileIdentity tstCache = fileIdentity(cacheFile("TST.AX"));
    ASSERT_TRUE(bhpCache.exists && tstCache.exists);

    // The same prices again: nothing to write.
    ASSERT_TRUE(runPass());
    EXPECT_FALSE(record().isDirty()) << "a price announced again is no change";
    saveAll();
    EXPECT_EQ(fileIdentity(recordsFile()), priced) << "the daily records were written again with what they held";
    EXPECT_EQ(fileIdentity(cacheFile("BHP.AX")), bhpCache) << "the price cache was written again unchanged";
    EXPECT_EQ(fileIdentity(cacheFile("TST.AX")), tstCache) << "the price cache was written again unchanged";

    // One price moves: its day and its cache are written, the other cache is not.
    setPrice("BHP.AX", "12.50");
    ASSERT_TRUE(runPass());
    EXPECT_TRUE(record().isDirty());
    saveAll();
    EXPECT_NE(fileIdentity(recordsFile()), priced);
    EXPECT_EQ(fileIdentity(cacheFile("TST.AX")), tstCache);
    record().load();
    EXPECT_EQ(todaysPrice(u"BHP.AX"), "12.5000") << "read back from the file";
    EXPECT_EQ(todaysPrice(u"TST.AX"), "0.4550");
}
