// What the window connects once it exists: the dialogs' prices and the options
// dialog's cache commands reach the price service, and the indicator cells read
// the price cache's weekdays.
#include "StartupHome.h"

#include "dialogs/DialogServices.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Constants.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "internet/prices/KorvelInternet.h"
#include "support/FixtureQuoteSite.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "tables/indicators/PriceHistory.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class ProgramServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        prepareStartupHome(app, site);
        window = new StartupWindow(app);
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
    StartupWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(ProgramServices, AreInPlaceWhileTheWindowIsAndGoWithIt)
{
    DialogServices& services = DialogServices::installed();
    EXPECT_TRUE(services.currentPrice && services.sharePrice && services.receiveDividend);
    EXPECT_EQ(services.searchIcon, ProgramIcons::lent(&ProgramIcons::search));
    EXPECT_TRUE(OptionsDialog::commands.clearPriceCache && OptionsDialog::commands.delistedCodes &&
                OptionsDialog::commands.markCodeGood);
    ASSERT_NE(PriceHistorySource::installed(), nullptr);

    delete window;
    window = nullptr;
    EXPECT_FALSE(DialogServices::installed().currentPrice);
    EXPECT_FALSE(OptionsDialog::commands.clearPriceCache);
    EXPECT_EQ(PriceHistorySource::installed(), nullptr);
}

// Friday 1 to Tuesday 5 December 2006 asked for, with a close set by hand on
// each day from the Thursday before to the Wednesday after, and Monday's high
// and low from a page: the weekend's days are left out, since the cache
// carries Friday's close over, and so are the days outside.
TEST_F(ProgramServices, ThePriceHistoryIsTheCachesWeekdays)
{
    MainMutex::Lock lock(mainMutex());
    KorvelInternet* service = KorvelInternet::Instance();
    const String code(u"ZZQ.AX");
    service->setCachedPrice(code, Date(2006, 11, 30), 10.0);
    for (int day = 1; day <= 6; ++day) service->setCachedPrice(code, Date(2006, 12, day), 10.0 + day);
    PriceRecords monday;
    monday.insert_or_assign(Date(2006, 12, 4), PriceRecord(14.0, 14.5, 13.5, 1000));
    service->mergeHistory(code, monday, {Date(2006, 12, 4), Date(2006, 12, 4)});

    const PriceHistory days =
        PriceHistorySource::installed()->pricesBetween(code, Date(2006, 12, 1), Date(2006, 12, 5));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].date, Date(2006, 12, 1));
    EXPECT_EQ(days[0].close, 11.0);
    EXPECT_EQ(days[1].date, Date(2006, 12, 4));
    EXPECT_EQ(days[1].close, 14.0);
    EXPECT_EQ(days[1].high, 14.5);
    EXPECT_EQ(days[1].low, 13.5);
    EXPECT_EQ(days[2].date, Date(2006, 12, 5));
    EXPECT_EQ(days[2].close, 15.0);
}

TEST_F(ProgramServices, TheOptionsCommandsForgetDelistedCodesInTheService)
{
    MainMutex::Lock lock(mainMutex());
    KorvelInternet* service = KorvelInternet::Instance();
    service->markBad(String(u"GONE.AX"));
    const std::vector<String> delisted = OptionsDialog::commands.delistedCodes();
    ASSERT_EQ(delisted, std::vector<String>{String(u"GONE.AX")});
    OptionsDialog::commands.markCodeGood(delisted.front());
    EXPECT_FALSE(service->isBad(String(u"GONE.AX")));
}
