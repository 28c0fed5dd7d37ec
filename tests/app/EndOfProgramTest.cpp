// The end of the program's own window, whose end is the program's: every
// file the end writes is whole afterwards (the records with the change, their
// backup, each portfolio's daily records, the price cache, the settings), and
// the records it held go with the process: the window's going empties no
// day's value and gives none back to its pool one by one, which at a large
// user's end took most of it. The window's end closes the price service and
// the pools for the rest of the process, as the program's does; ctest runs
// each test in a process of its own.
#include "StartupHome.h"

#include "foundation/Constants.h"
#include "foundation/Date.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/xml/ElementPool.h"
#include "internet/prices/XMLShareValues.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLSharePortfolioCapitalRecord.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

constexpr int exitPortfolioCount = 3;
constexpr int exitHoldingsPerPortfolio = 10;

std::string exitHoldingCode(int holding)
{
    return "E" + std::to_string(holding) + ".AX";
}

std::string exitPortfolioName(int portfolio)
{
    return "Portfolio " + std::to_string(portfolio);
}

// Each portfolio holds the ten codes, one parcel each, bought a fortnight ago.
std::string records()
{
    Date bought = Date::systemToday();
    bought.addDays(-14);
    XMLPortfolios portfolios;
    for (int p = 0; p < exitPortfolioCount; ++p) {
        XMLSharePortfolio* portfolio = addPortfolio(portfolios, String(exitPortfolioName(p)));
        addCash(portfolio, bought, 1e6, 4, String(u"DEPOSIT"));
        for (int h = 0; h < exitHoldingsPerPortfolio; ++h)
            addParcel(portfolio, String(exitHoldingCode(h)), bought, 100 + h, 1.5 + h, 9.95);
    }
    return encoded(portfolios);
}

// The window as the program makes it: its end is the program's.
class ProgramWindow : public StartupWindow
{
public:
    explicit ProgramWindow(FX::FXApp* app) : StartupWindow(app)
    {
        m_priceServiceEndsForGood = true;
        ownPortfolioItems = true;
    }
};

class EndOfProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        for (int h = 0; h < exitHoldingsPerPortfolio; ++h)
            site.addQuote({exitHoldingCode(h), "Holding", "ASX", "12.34"});
        prepareStartupHome(app, site);
        writeFile(recordsPath(), records());
        window = new ProgramWindow(app);
        window->create();
        processPendingEvents();
    }
    void TearDown() override
    {
        delete window;
        processPendingEvents();
    }

    FixtureWebServer server;
    FixtureQuoteSite site{server};
    FX::FXApp* app = nullptr;
    ProgramWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(EndOfProgram, ExitWritesEveryFileWholeAndTheRecordsGoWithTheProcess)
{
    ElementPool<XMLShareVal>& dayValues = ElementPool<XMLShareVal>::instance();
    ElementPool<XMLDayCap>& days = ElementPool<XMLDayCap>::instance();
    ASSERT_GE(dayValues.inUseCount(), size_t(exitPortfolioCount * exitHoldingsPerPortfolio * 5))
        << "the start-up made no daily records; " << ::testing::PrintToString(boxes.shown());
    window->m_portfolios.addPortfolio()->name()->setValue(u"Income");
    Settings(app->reg()).write(Settings::currentPriceUpdateMins, 17u);

    window->handle(window, FXSEL(FX::SEL_COMMAND, MainWindow::ID_SHUTDOWN), nullptr);
    const size_t dayValuesFree = dayValues.freeCount();
    const size_t daysFree = days.freeCount();
    delete window;
    window = nullptr;
    EXPECT_EQ(dayValues.freeCount(), dayValuesFree) << "day values emptied and given back one by one at the end";
    EXPECT_EQ(days.freeCount(), daysFree) << "days emptied and given back one by one at the end";

    EXPECT_NE(readFile(recordsPath()).find("<String>Income</String>"), std::string::npos);
    EXPECT_EQ(readFile(backupPath()), records());
    const Date today = Date::systemToday();
    for (int p = 0; p < exitPortfolioCount; ++p) {
        SCOPED_TRACE(exitPortfolioName(p));
        XMLSharePortfolioCapitalRecord daily;
        ASSERT_NO_THROW(daily.decodeFile(String(dataFolder() + exitPortfolioName(p)) + capitalRecordFileSuffix));
        ASSERT_GT(daily.dayCapCount(), 5u);
        const XMLDayCap* last = daily.dayCap(daily.dayCapCount() - 1);
        EXPECT_EQ(last->shareValCount(), unsigned(exitHoldingsPerPortfolio));
        EXPECT_LE(today.julianDay() - last->date()->dateValue().julianDay(), 3u) << "the daily records stop short";
    }
    const String cache = Platform::Instance()->cacheDirectory(productName);
    for (int h = 0; h < exitHoldingsPerPortfolio; ++h) {
        SCOPED_TRACE(exitHoldingCode(h));
        const String file = cache + priceCacheFilePrefix + u"." + String(exitHoldingCode(h)) + u".xml";
        XMLShareValues cached;
        ASSERT_NO_THROW(cached.decodeFile(file));
        EXPECT_EQ(cached.code()->value(), String(exitHoldingCode(h)));
        EXPECT_NE(readFile(file.toUTF8()).find("<ShareValue>"), std::string::npos);
    }
    const std::string settings = readFile(testHome() + "/.foxrc/Brindlemoor/Korvel");
    EXPECT_NE(settings.find("\nCurrentPriceUpdateMins=17\n"), std::string::npos) << settings;
}
