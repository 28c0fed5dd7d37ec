// The window's own commands: help, feedback, About, options, price refresh,
// the update check, the tab switch, the wizard and the reports.
#include "CommandWindow.h"

#include "gui/WaitCursor.h"
#include "dialogs/AboutDialog.h"
#include "gui/CalendarDialog.h"
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/PercentEncoding.h"
#include "foundation/Platform.h"
#include "internet/prices/KorvelInternet.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/StubDesktopOpener.h"
#include "support/TestPriceService.h"
#include "tree/InvestmentTree.h"
#include "tree/InvestmentTreeItem.h"
#include "updates/FixtureUpdateService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class WindowCommandsTest : public CommandWindowTest
{
protected:
    // Gives an empty string when no box was shown, so that a comparison fails plainly instead of
    // asking for the last of none.
    std::string lastText() const { return boxes.shown().empty() ? std::string() : boxes.last().text.toUTF8(); }
};

// An item that counts its refreshes; one may rebuild its tree when refreshed.
class CountingItem : public InvestmentTreeItem
{
public:
    // The counter belongs to the test and is held by reference, so it can still be read after the
    // tree has removed the item.
    CountingItem(InvestmentTree* tree, const char16_t* label, int& refreshes)
        : InvestmentTreeItem(tree, nullptr, String(label), nullptr, nullptr), m_refreshes(refreshes)
    {
    }
    void refresh() override
    {
        // Counts before calling onRefresh, so that a refresh that throws or rebuilds the tree is
        // still counted. An unset onRefresh has to be skipped, as calling an empty std::function
        // throws.
        ++m_refreshes;
        if (onRefresh) onRefresh();
    }
    std::function<void()> onRefresh;

private:
    int& m_refreshes;
};

// A thread that counts its runs: the first at once, the next an hour later unless woken.
class HourlyCountingThread : public Thread
{
public:
    // The long interval makes a second run within a test proof that something woke the thread.
    HourlyCountingThread() : Thread(3600 * 1000, false, 0) {}
    ~HourlyCountingThread() override { stop(); }
    void threadFunction() override { ++runs; }
    std::atomic<int> runs{0};
};

// Waits up to about 5 seconds, 500 rounds of 10 ms, and tests the condition once more at the end,
// so that success during the last sleep still counts.
bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
}

} // namespace

TEST_F(WindowCommandsTest, HelpAndFeedbackOpenOneTargetOrSayWhereToGo)
{
    StubDesktopOpener opener;
    window->onFAQ(nullptr, 0, nullptr);
    EXPECT_EQ(opener.recorded("count"), "1");
    EXPECT_EQ(opener.recorded("argument"), helpPageAddress.toUTF8());
    window->onFeedback(nullptr, 0, nullptr);
    // Reads 1 again after a second command, so it is no running total over both.
    EXPECT_EQ(opener.recorded("count"), "1");
    // The subject and body are percent-encoded to survive as one address: %20 is a space, %0D%0A a
    // line break, and %3C and %3E the angle brackets around the prompt.
    EXPECT_EQ(opener.recorded("argument"),
              "mailto:" + feedbackMailbox.toUTF8() +
                  "?subject=Feedback%20on%20Korvel&body=To%20the%20Brindlemoor,%0D%0A"
                  "%3Ctell%20us%20what%20you%20think%20of%20Korvel%20here%3E%0D%0A");
    EXPECT_TRUE(boxes.shown().empty());

    // From here the opener ends with a non-zero code, which the window must take as a failure. It
    // then names the address in a message box so that the user can go there unaided.
    opener.exitWith(3);
    window->onFAQ(nullptr, 0, nullptr);
    EXPECT_EQ(lastText(), "Failed to open the browser for you.\nOnline help is at\n" + helpPageAddress.toUTF8());
    window->onFeedback(nullptr, 0, nullptr);
    EXPECT_EQ(lastText(), "Failed to start an email for you.\nEmail your feedback to " + feedbackMailbox.toUTF8());
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Information);
}

TEST_F(WindowCommandsTest, AboutShowsTheAboutDialog)
{
    bool shown = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        // Only notes the type and presses OK either way, so that a wrong dialog is closed too and
        // the failure shows in the check after the command.
        shown = dynamic_cast<AboutDialog*>(&modal) != nullptr;
        ModalDriver::press(modal, "OK");
    });
    EXPECT_EQ(window->onAbout(nullptr, 0, nullptr), 1);
    EXPECT_TRUE(shown);
}

TEST_F(WindowCommandsTest, OptionsRebuildTheViewsOnlyAfterOK)
{
    window->addPortfolio(u"Growth");
    {
        // Each round has its own driver in its own block, so that the steps of one cannot answer
        // the dialog of the other.
        ModalDriver driver(app);
        driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
        window->onSettings(nullptr, 0, nullptr);
    }
    EXPECT_TRUE(window->refreshes.empty());
    {
        ModalDriver driver(app);
        driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "OK"); });
        window->onSettings(nullptr, 0, nullptr);
    }
    // One entry in all: adding the portfolio and the cancelled dialog recorded none, and OK caused
    // a single rebuild.
    EXPECT_EQ(window->refreshes, std::vector<bool>{true});
}

TEST_F(WindowCommandsTest, RefreshingPricesWakesTheUpdaterAndNeedsNone)
{
    // No updater is set yet, so this call shows that the command copes with none and still reports
    // itself handled.
    EXPECT_EQ(window->onRefreshPrices(nullptr, 0, nullptr), 1);
    HourlyCountingThread updater;
    updater.start();
    // Waits for the run that starting causes. Without this, the second run could not be put down
    // to the command.
    ASSERT_TRUE(eventually([&] { return updater.runs == 1; }));
    window->updater = &updater;
    window->onRefreshPrices(nullptr, 0, nullptr);
    // The next run is due only after an hour, far beyond this wait, so a count of 2 comes from the
    // wake-up.
    EXPECT_TRUE(eventually([&] { return updater.runs == 2; }));
    EXPECT_TRUE(boxes.shown().empty());
}

// A close whose request failed cannot be had that day, and is not asked for
// again, until the user's own Refresh Prices asks for it.
TEST_F(WindowCommandsTest, RefreshingPricesAsksAgainForTheClosesWhoseRequestsFailed)
{
    TestPriceService prices(true); // online, its updater not run: the test serves the closes
    const String bhp(u"BHP.AX");
    const Date day(Date::systemToday().julianDay() - 30);
    // Reads the close as a view does and turns the outcome into text: "known", or the type name of
    // the exception. The main mutex is held only during the call, so it is free again when the
    // test goes on to fetch. The outcomes run from pending to failed, stay failed though the site
    // is back, then after the user's refresh go to pending and known.
    const auto viewedClose = [&] {
        MainMutex::Lock lock(mainMutex());
        try {
            prices.service().historicalPrice(bhp, day, true);
            return std::string("known");
        } catch (const Exception& e) {
            return e.typeName().toUTF8();
        }
    };
    prices.server.refuseConnection(FixtureQuoteSite::HistoryPath); // an outage: no request reaches the site
    EXPECT_EQ(viewedClose(), "PricePendingException");
    prices.fetchWhatViewsWaitFor();
    EXPECT_EQ(viewedClose(), "Exception") << "a close that cannot be had, not one on its way";
    // The site answers again from here, so the failure seen next comes from the remembered outcome
    // and not from the outage.
    prices.site.serve();
    EXPECT_EQ(viewedClose(), "Exception") << "not asked again by a view";

    EXPECT_EQ(window->onRefreshPrices(nullptr, 0, nullptr), 1);
    EXPECT_EQ(viewedClose(), "PricePendingException") << "asked again";
    prices.fetchWhatViewsWaitFor();
    EXPECT_EQ(viewedClose(), "known");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WindowCommandsTest, TheUpdateCheckAsksBothListsUnderTheWaitCursorWithinItsTimeLimit)
{
    FixtureUpdateService service;
    service.programList({{"Korvel.exe", 1, 3, 1}});
    service.dataList({});
    std::atomic<unsigned> busyLevels{0};
    // Samples the wait cursor while the service is about to answer, in the middle of the command.
    // The level must be above 0 then and back at 0 once the command has returned.
    service.beforeAnswer = [&](const std::string&) { busyLevels = WaitCursor::activeLevels(); };
    window->updates = service.service();
    window->onCheckUpdates(nullptr, 0, nullptr);
    // Both lists are asked for, the program's first. The listed version 1.3.1 counts as no update,
    // whereas 1.3.2 below is offered.
    EXPECT_EQ(service.requestedFiles(), (std::vector<std::string>{"binaryupdates.xml", "configupdates.xml"}));
    EXPECT_GT(busyLevels.load(), 0u);
    EXPECT_EQ(WaitCursor::activeLevels(), 0u);
    EXPECT_EQ(lastText(), "There are currently no updates available.");

    // A newer program is offered; No downloads nothing.
    FixtureUpdateService newer;
    newer.programList({{"Korvel.exe", 1, 3, 2}});
    newer.dataList({});
    window->updates = newer.service();
    boxes.clear();
    // Queues the answer No before the command asks its question.
    boxes.answer(false);
    window->onCheckUpdates(nullptr, 0, nullptr);
    EXPECT_EQ(lastText(), "Updates are available. Download now in the background?");
    // The question is the only box, so after No the user is told nothing more.
    EXPECT_EQ(boxes.shown().size(), 1u);

    // A service that keeps the window waiting is given up at the limit. It
    // waits far longer than any machine takes to give up, until released, so
    // that a window that waited for it shows whatever the load.
    std::promise<void> release;
    // A shared future can be copied into the callback and waited on by more than one request, and
    // a single set_value lets them all go.
    const std::shared_future<void> released = release.get_future().share();
    const auto serviceWait = std::chrono::minutes(2);
    FixtureUpdateService slow;
    slow.programList({{"Korvel.exe", 1, 3, 1}});
    // The wait ends after two minutes even if it is never released, so a window that does wait
    // fails the time check instead of hanging the test.
    slow.beforeAnswer = [released, serviceWait](const std::string&) { released.wait_for(serviceWait); };
    window->updates = slow.service();
    window->updatesTimeLimit = std::chrono::milliseconds(300);
    boxes.clear();
    const auto start = std::chrono::steady_clock::now();
    window->onCheckUpdates(nullptr, 0, nullptr);
    // The limit is 300 ms, but the comparison is with the two-minute wait, so a slow machine does
    // not fail it. Only a window that sat out the service's wait can.
    EXPECT_LT(std::chrono::steady_clock::now() - start, serviceWait);
    // Comes after the elapsed time is checked; released earlier, the service could answer and the
    // time limit would go untested.
    release.set_value();
    // A result of 0 from rfind with position 0 means that the text begins with this phrase; what
    // follows it may vary.
    EXPECT_EQ(lastText().rfind("KorvelWindow::onCheckUpdates failed.", 0), 0u) << lastText();
    EXPECT_NE(lastText().find("request cancelled"), std::string::npos) << lastText();
}

TEST_F(WindowCommandsTest, TheTabSwitchRefreshesTheCurrentItemOfTheTabShown)
{
    int portfolioRefreshes = 0, firstRefreshes = 0, currentRefreshes = 0, staleRefreshes = 0;
    // The Portfolios tab without a current item: nothing.
    window->onTabBook(nullptr, 0, reinterpret_cast<void*>(FX::FXival(0)));
    auto* portfolio = new CountingItem(window->m_portfolioTree, u"Total Investment Capital", portfolioRefreshes);
    window->m_portfolioTree->setCurrentItem(portfolio);
    // The tab's index travels in the pointer argument itself, as a number cast to void*, and not
    // as the address of one.
    window->onTabBook(nullptr, 0, reinterpret_cast<void*>(FX::FXival(0)));
    EXPECT_EQ(portfolioRefreshes, 1);

    // The Watchlists tab: the first item's refresh rebuilds the tree, and the new current item is refreshed,
    // never the one it replaced.
    auto* first = new CountingItem(window->m_watchlistTree, u"Growth", firstRefreshes);
    auto* stale = new CountingItem(window->m_watchlistTree, u"Old", staleRefreshes);
    window->m_watchlistTree->setCurrentItem(stale);
    // Runs inside the first item's refresh. It removes the item that was current and makes another
    // current, so a handler that had fetched the current item beforehand would be left holding a
    // deleted one. The expected counts are first 1, new 1, old 0.
    first->onRefresh = [&] {
        window->m_watchlistTree->removeItem(stale);
        auto* fresh = new CountingItem(window->m_watchlistTree, u"New", currentRefreshes);
        window->m_watchlistTree->setCurrentItem(fresh);
    };
    // The tab book shows the page before it tells of the switch.
    window->m_tabBook->setCurrent(1, false);
    window->onTabBook(nullptr, 0, reinterpret_cast<void*>(FX::FXival(1)));
    EXPECT_EQ(firstRefreshes, 1);
    EXPECT_EQ(currentRefreshes, 1);
    EXPECT_EQ(staleRefreshes, 0);
    // For index 2 neither item is refreshed: the sum stays at 1 + 1 = 2.
    window->onTabBook(nullptr, 0, reinterpret_cast<void*>(FX::FXival(2)));
    EXPECT_EQ(portfolioRefreshes + firstRefreshes, 2);
    EXPECT_TRUE(boxes.shown().empty());

    // An exception from an item's refresh must not leave the handler. It still returns 1 and shows
    // the exception's type and text in a box.
    portfolio->onRefresh = [] { throw Exception(String(u"broken")); };
    EXPECT_EQ(window->onTabBook(nullptr, 0, reinterpret_cast<void*>(FX::FXival(0))), 1);
    EXPECT_EQ(lastText(), "KorvelWindow::onTabBook. Exception : broken");
}

TEST_F(WindowCommandsTest, TheNewCommandsShowTheirTabWithoutTheTabSwitch)
{
    // Starts on the other page, so that the first command has to change the page and cannot pass
    // by standing still.
    window->m_tabBook->setCurrent(1, false);
    window->onNewPortfolio(nullptr, 0, nullptr);
    EXPECT_EQ(window->m_tabBook->getCurrent(), 0);
    window->onNewWatchlist(nullptr, 0, nullptr);
    EXPECT_EQ(window->m_tabBook->getCurrent(), 1);
}

TEST_F(WindowCommandsTest, ACancelledWizardChangesNothing)
{
    ModalDriver driver(app);
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    window->onWizard(nullptr, 0, nullptr);
    EXPECT_TRUE(window->refreshes.empty());
    // Checked as well as the refreshes, so a wizard that added something without rebuilding the
    // views would be noticed.
    EXPECT_TRUE(window->m_portfolioUsers.empty());
}

TEST_F(WindowCommandsTest, AReportIsWrittenIntoTheReportFolderAndItsPageOpened)
{
    StubDesktopOpener opener;
    window->addPortfolio(u"Growth");
    // The reports' periods count from the view date: from 20 May 2024 the last calendar year is
    // 2023 and the last month is 1 to 30 April 2024, whatever day the test runs.
    Date::setViewDate(Date(2024, 5, 20));
    const std::string reportFolder = Platform::Instance()->reportDirectory(productName).toUTF8();
    // Removes any copy an earlier run left, so that finding the style sheet afterwards shows that
    // this report put it there. Removing a file that does not exist is no error.
    std::filesystem::remove(reportFolder + reportStylesheetName.toUTF8());

    window->onReportLastCY(nullptr, 0, nullptr);
    const std::string report = reportFolder + "Korvel Report 2023-01-01 to 2023-12-31.xml";
    const std::string page = reportFolder + "Korvel Report 2023-01-01 to 2023-12-31.html";
    EXPECT_TRUE(std::filesystem::exists(report));
    EXPECT_TRUE(std::filesystem::exists(reportFolder + reportStylesheetName.toUTF8()));
    EXPECT_EQ(opener.recorded("count"), "1");
    EXPECT_EQ(opener.recorded("argument"), page);
    EXPECT_NE(readFile(report).find("<PortfolioReport name=\"Growth\">"), std::string::npos);
    EXPECT_NE(readFile(report).find("heldAt=\"2023-12-31\""), std::string::npos) << "the holdings of the period's end";
    EXPECT_NE(readFile(page).find("<h2>Growth</h2>"), std::string::npos);
    // The finished page must hold no file address, unlike the XML, which names the style sheet by
    // one.
    EXPECT_EQ(readFile(page).find("file:"), std::string::npos);

    // The report is still written when the opener fails; the box then gives the page's path in
    // place of showing it.
    opener.exitWith(1);
    window->onReportLastMonth(nullptr, 0, nullptr);
    EXPECT_EQ(lastText(), "Your report was saved as\n" + reportFolder +
                              "Korvel Report 2024-04-01 to 2024-04-30.html\nbut no program could be started to "
                              "show it.");
}

// The Report folder's style sheet makes the page unless the program ships a
// newer one or it cannot be read; the XML names it in every case.
TEST_F(WindowCommandsTest, ThePageIsMadeWithTheNewerOfTheReportFoldersAndTheShippedStyleSheet)
{
    StubDesktopOpener opener;
    window->addPortfolio(u"Growth");
    Date::setViewDate(Date(2024, 5, 20));
    const std::string reportFolder = Platform::Instance()->reportDirectory(productName).toUTF8();
    const std::string stylesheet = reportFolder + reportStylesheetName.toUTF8();
    // Builds a minimal style sheet whose page holds nothing but the given text, so the page tells
    // which sheet made it. The id decides the choice: 1 loses to the shipped sheet and 3 wins over
    // it.
    const auto stylesheetSaying = [](const char* id, const char* text) {
        return std::string("<xsl:stylesheet version=\"1.0\" id=\"") + id +
               "\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"html\"/>"
               "<xsl:template match=\"/\"><p>" + text + "</p></xsl:template></xsl:stylesheet>";
    };
    // "Daily capital" stands for a page made by the shipped sheet. The expected text changes from
    // row to row, so a page left over from the row before cannot satisfy the next.
    const struct
    {
        const char* name;
        std::string folderCopy;
        const char* pageHolds;
    } cases[] = {
        {"an older copy", stylesheetSaying("1", "old"), "Daily capital"},
        {"a newer copy", stylesheetSaying("3", "newer"), "<p>newer</p>"},
        {"a damaged copy", "<xsl:stylesheet", "Daily capital"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary, closed at the end of this statement, so the whole copy is on
        // disk before the report reads it.
        std::ofstream(stylesheet, std::ios::binary | std::ios::trunc) << c.folderCopy;
        window->onReportLastCY(nullptr, 0, nullptr);
        const std::string page = reportFolder + "Korvel Report 2023-01-01 to 2023-12-31.html";
        EXPECT_NE(readFile(page).find(c.pageHolds), std::string::npos) << readFile(page);
        // The XML names the folder's copy even in the rows where the page was made with the
        // shipped sheet.
        EXPECT_NE(readFile(reportFolder + "Korvel Report 2023-01-01 to 2023-12-31.xml").find(fileURL(stylesheet)),
                  std::string::npos);
        // Neither an older nor a damaged copy may be overwritten by the report.
        EXPECT_EQ(readFile(stylesheet), c.folderCopy) << "the user's copy stays";
    }
}

TEST_F(WindowCommandsTest, ACustomReportAsksForItsFirstAndLastDay)
{
    StubDesktopOpener opener;
    // Makes a step that picks a day and presses OK. It captures by value, because the step runs
    // later, when the parameters of pick are gone.
    const auto pick = [](int year, int month, int day) {
        return [=](FX::FXTopWindow& modal) {
            dynamic_cast<CalendarDialog&>(modal).calendar->setDate(year, month, day);
            ModalDriver::press(modal, "OK");
        };
    };
    {
        ModalDriver driver(app);
        driver.then(pick(2024, 2, 3));
        // Cancels the second calendar after a first day was chosen, so half an answer must not
        // lead to a report.
        driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
        window->onReportCustom(nullptr, 0, nullptr);
    }
    // Empty because the opener was never started.
    EXPECT_EQ(opener.recorded("count"), "");
    {
        ModalDriver driver(app);
        driver.then(pick(2024, 2, 3)).then(pick(2024, 3, 9));
        window->onReportCustom(nullptr, 0, nullptr);
    }
    EXPECT_EQ(opener.recorded("argument"), Platform::Instance()->reportDirectory(productName).toUTF8() +
                                               "Korvel Report 2024-02-03 to 2024-03-09.html");
    {
        ModalDriver driver(app);
        // The first day, 9 March, lies after the last, 3 February. The command must refuse such a
        // period with a message box and not let the exception out.
        driver.then(pick(2024, 3, 9)).then(pick(2024, 2, 3));
        window->onReportCustom(nullptr, 0, nullptr);
    }
    EXPECT_EQ(lastText().rfind("KorvelWindow::onReportCustom failed.", 0), 0u) << lastText();
}
