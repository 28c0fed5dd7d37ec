// The tray's tool tip as the window builds it while a portfolio's daily
// records wait on closes on their way (its last days erased, as a booking
// dated back erases them, after the price cache was emptied, the site holding
// the holding's history pages): the waiting portfolio's own change is "n/a",
// its index's change is its figure when the index's closes are held and
// "n/a" when they are not, and the day's change of all capital is "n/a"
// rather than that of the other portfolio; once the closes come the figures
// are known again.

#include "GrowthSiteWindow.h"

#include "dialogs/OptionsDialog.h"
#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/OnDesktop.h"
#include "support/RecordsBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String otherName(u"Income");

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

class TrayWindow : public GrowthSiteWindow
{
protected:
    // Beside Growth, Income holds cash only.
    void addPortfoliosBeside(XMLPortfolios& portfolios) const override
    {
        addCash(addPortfolio(portfolios, otherName), daysAgo(30), 50000, 4, String(u"DEPOSIT"));
    }

    void awaitStart() override { ASSERT_TRUE(waitForTheUpdater()) << "the updater's first pass never ended"; }

    // The price cache emptied (Tools > Options), the index's closes fetched
    // again for the tool tip, unless the site holds them too.
    void emptyTheCache()
    {
        {
            MainMutex::Lock lock(mainMutex());
            KorvelInternet::Instance()->clearCache();
            window->pricesUpdated();
        }
        ASSERT_TRUE(waitForTheUpdater()) << "the index's closes never came";
    }

    // Growth's last three days erased and built again from the prices held,
    // as a booking dated then does: they wait on the holding's closes, which
    // the site holds. Then the tool tip is built as at the end of a pass.
    void eraseGrowthsLastDays()
    {
        MainMutex::Lock lock(mainMutex());
        growth().capitalRecord().removeDayCapsFrom(daysAgo(3));
        growth().refreshCapitalRecords();
        ASSERT_TRUE(growth().capitalRecord().awaitsDay(Date())) << "Growth's day did not wait on its closes";
        window->pricesUpdated();
    }

    // Until the tool tip no longer starts with the text, within two minutes.
    bool toolTipLeaves(const std::string& start)
    {
        return processEventsUntil([&] { return !startsWith(trayToolTip(), start); }, 120000);
    }
};

class TrayFiguresWhileDayWaits : public OnDesktop<TrayWindow>
{
};

} // namespace

TEST_F(TrayFiguresWhileDayWaits, AWaitingPortfolioReadsItsIndexChangeWhenTheIndexsClosesAreHeld)
{
    OptionsDialog::TrayFormat = growthName;
    site.holdHistoryOf(growthCode.toUTF8(), gate);
    emptyTheCache();
    eraseGrowthsLastDays();
    const std::string index = " (" + indexChangeToday(growthIndex) + ")";
    EXPECT_EQ(trayToolTip(), "Growth : n/a" + index) << "the index's change known was not shown";

    gate->open();
    EXPECT_TRUE(toolTipLeaves("Growth : n/a")) << "the closes came, the tool tip still reads " << trayToolTip();
    const std::string known = trayToolTip();
    EXPECT_TRUE(startsWith(known, "Growth : +") || startsWith(known, "Growth : -")) << known;
    EXPECT_EQ(known.substr(known.size() - std::min(known.size(), index.size())), index) << known;
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TrayFiguresWhileDayWaits, AWaitingPortfolioWhoseIndexClosesAreOnTheirWayReadsNotKnownForBoth)
{
    OptionsDialog::TrayFormat = growthName;
    site.holdEveryAnswer(gate);
    {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::Instance()->clearCache();
    }
    eraseGrowthsLastDays();
    EXPECT_EQ(trayToolTip(), "Growth : n/a (n/a)") << "an index change not known read as a figure";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TrayFiguresWhileDayWaits, TheChangeOfAllCapitalIsNotKnownWhileAPortfolioWaits)
{
    OptionsDialog::TrayFormat = String(u"Total Capital");
    site.holdHistoryOf(growthCode.toUTF8(), gate);
    emptyTheCache();
    eraseGrowthsLastDays();
    EXPECT_EQ(trayToolTip(), "Total Capital today: n/a") << "the other portfolio's change stood for the whole";

    gate->open();
    EXPECT_TRUE(toolTipLeaves("Total Capital today: n/a")) << "the closes came, the tool tip still reads n/a";
    EXPECT_TRUE(startsWith(trayToolTip(), "Total Capital today: ")) << trayToolTip();
    EXPECT_TRUE(boxes.shown().empty());
}
