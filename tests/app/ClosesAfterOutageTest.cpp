// The closes an outage kept back, as the user meets them in the running
// window: a booking dated days back, made while every history page fails, is
// valued at the portfolio's own trades and its days written; once the site
// is back, the user's Refresh Prices has every day built again from the
// closes, and the Total Investment Capital page shows its figures, without
// the portfolio ever being opened.

#include "SiteWindowFixture.h"

#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/GuiApplication.h"
#include "support/OnDesktop.h"
#include "support/RecordingMessageBoxes.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"
#include "tree/InvestmentTree.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String longTerm(u"Long Term");
const std::vector<std::string> outageCodes = {"OUT1.AX", "OUT2.AX", "OUT3.AX"};
constexpr long interestType = 3;

Date outageDaysAgo(int days)
{
    return SiteWindowFixture::daysAgo(days);
}

// Two portfolios holding the three codes for a month, each bought at a
// price the site never quotes.
std::string outagePortfoliosText()
{
    XMLPortfolios portfolios;
    for (const String& name : {longTerm, String(u"Short Term")}) {
        XMLSharePortfolio* portfolio = addPortfolio(portfolios, name);
        addCash(portfolio, outageDaysAgo(40), 100000, 4, String(u"DEPOSIT"));
        for (const std::string& code : outageCodes) addParcel(portfolio, String(code), outageDaysAgo(30), 100, 0.5, 9.95);
    }
    return encoded(portfolios);
}

// The close the site gives for the day: a day without trading carries the
// close of the weekday before.
double closeCarried(const std::string& code, Date day)
{
    while (day.isWeekend()) day.addDays(-1);
    return FixtureQuoteSite::closeOn(code, day);
}

class ClosesAfterOutageWindow : public SiteWindowFixture
{
protected:
    void serveQuotes() override
    {
        for (const std::string& code : outageCodes) quoteAtTodaysClose(code);
    }
    std::string portfoliosText() const override { return outagePortfoliosText(); }

    SharePortfolioUser& user(const String& name) { return *window->m_portfolioUsers.at(name); }

    // The first day from the date on whose record lacks a share or values
    // one otherwise than the site's close; "" when every day up to today
    // holds every code at its close.
    std::string firstDayOffTheSite(const String& name, const Date& from)
    {
        MainMutex::Lock lock(mainMutex());
        const SharePortfolioCapitalRecordUser& days = user(name).capitalRecord();
        for (Date day = from; day <= Date::systemToday(); day.addDays(1)) {
            if (!days.hasDayCapFor(day)) return day.toString(6).toUTF8() + " has no record";
            const XMLDayCap* dayCap = days.dayCapFor(day);
            if (dayCap->shareValCount() != outageCodes.size()) return day.toString(6).toUTF8() + " lacks a share";
            for (unsigned i = 0; i < dayCap->shareValCount(); ++i) {
                const XMLShareVal* shareVal = dayCap->shareVal(i);
                const std::string code = shareVal->code()->valueUTF8();
                const double close = closeCarried(code, day);
                if (std::abs(shareVal->price()->doubleValue() - close) > 0.00005)
                    return day.toString(6).toUTF8() + " values " + code + " at " + shareVal->price()->valueUTF8() +
                           ", not " + String::fromDouble(close, 4).toUTF8();
            }
        }
        return "";
    }

    // What the Total Investment Capital page shows of the figures.
    std::vector<std::string> totalFigures() const
    {
        TotalCapTreeItem* total = window->totalCapItem();
        if (!total || !total->totalCapitalLabel()) return {"no summary"};
        std::vector<std::string> figures;
        for (const auto& labels : total->portfolioLabels())
            figures.push_back(labels.second.capitalLabel->getText().text());
        for (FX::FXLabel* label : {total->totalCapitalLabel(), total->gainTodayLabel(), total->gainWeekLabel()})
            figures.push_back(label->getText().text());
        return figures;
    }

    bool showsNotKnown() const
    {
        for (const std::string& figure : totalFigures())
            if (figure.find("n/a") != std::string::npos || figure == "no summary") return true;
        return false;
    }
};

class ClosesAfterOutage : public OnDesktop<ClosesAfterOutageWindow>
{
};

} // namespace

TEST_F(ClosesAfterOutage, TheDaysValuedWithoutTheirClosesAreBuiltAgainOnceTheUsersRefreshBringsThem)
{
    ASSERT_EQ(firstDayOffTheSite(longTerm, outageDaysAgo(30)), "") << "the start-up's days";

    // The cache is lost and every history page fails; interest dated ten
    // days back is booked into Long Term, as a booking builds the days.
    const Date booked = outageDaysAgo(10);
    server.status(FixtureQuoteSite::HistoryPath, 500, "Internal Server Error");
    {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::Instance()->clearCache();
        user(longTerm).addCashCredit(booked, 25, interestType, String(u"INTEREST"));
        user(longTerm).refreshCapitalRecords();
        window->refreshViews(false);
    }
    const auto builtAtTrades = [this] {
        MainMutex::Lock lock(mainMutex());
        const SharePortfolioCapitalRecordUser& days = user(longTerm).capitalRecord();
        return !KorvelInternet::Instance()->updater.awaitsHistory() && !days.awaitsCloses() &&
               days.hasDayCapFor(Date::systemToday());
    };
    ASSERT_TRUE(processEventsUntil(builtAtTrades, 60000))
        << "the closes the site failed for kept Long Term's days waiting";
    EXPECT_NE(firstDayOffTheSite(longTerm, booked), "") << "the failed closes were not left to the trades";

    // The site is back; the user asks for prices.
    site.serve();
    pressKey(XK_r, ControlMask);
    const bool built = processEventsUntil(
        [this, booked] {
            {
                MainMutex::Lock lock(mainMutex());
                if (KorvelInternet::Instance()->updater.awaitsHistory()) return false;
            }
            return firstDayOffTheSite(longTerm, booked).empty() && !showsNotKnown();
        },
        60000);
    EXPECT_TRUE(built) << "a minute after Refresh Prices: " << firstDayOffTheSite(longTerm, booked);
    const std::vector<std::string> figures = totalFigures();
    for (const std::string& figure : figures) EXPECT_EQ(figure.find("n/a"), std::string::npos) << figure;
    EXPECT_EQ(window->m_portfolioTree->getCurrentItem(), window->totalCapItem()) << "the portfolio was opened";
    EXPECT_TRUE(boxes.shown().empty());
}
