// Historical prices through the real HTTP client against the fixture quote
// site: the window of days a page asks for, the merge of its rows and the
// closes carried forward, and the failures with their questions.
#include "PriceServiceFixture.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/QuietMode.h"
#include "foundation/UnrequestedWork.h"
#include "internet/prices/SiteAskingScope.h"
#include "support/FailureText.h"
#include "support/ScopedVariable.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

Date daysBefore(const Date& day, int days)
{
    Date moved(day);
    moved.addDays(-days);
    return moved;
}

// The close the cache must hold for a day once the site's rows from firstRow
// on are in: the close of the latest weekday on or before the day, worked out
// from the site's own prices.
std::optional<double> carriedClose(const Date& day, const Date& firstRow)
{
    for (Date back = day; back >= firstRow; back.addDays(-1))
        if (!back.isWeekend()) return FixtureQuoteSite::closeOn("BHP.AX", back);
    return std::nullopt;
}

// A request for the date, and the window of days its page must ask for.
struct WindowCase
{
    const char* what;
    Date date;
    bool upTo;
    Date start;
    Date end;
};

class HistoricalPrices : public PriceServiceFixture
{
protected:
    // A Wednesday: the windows below fit one page of 66 rows unchanged.
    const Date today{2024, 5, 15};

    void SetUp() override
    {
        PriceServiceFixture::SetUp();
        Date::setViewDate(today);
    }

    // Every history page of BHP.AX lists the window's days of the site, its
    // rows changed by the test's hand.
    void answerHistoryWithRows(const FixtureQuoteSite::DayOrder& change)
    {
        server.handle(FixtureQuoteSite::HistoryPath, [change](const FixtureRequest& request) {
            const auto range = FixtureQuoteSite::historyRange(request);
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            response.body = FixtureQuoteSite::historyPage({"BHP.AX", "BHP", "Australia", "12.34"}, range.first,
                                                          range.second, 66, change);
            return response;
        });
    }

    size_t historyRequests() const { return requestsFor(FixtureQuoteSite::HistoryPath); }
    size_t historyRequestsOf(const std::string& code) const
    {
        const auto requests = server.requests();
        return size_t(std::count_if(requests.begin(), requests.end(), [&code](const FixtureRequest& request) {
            return request.path == FixtureQuoteSite::HistoryPath && queryValue(request.query, "s") == code;
        }));
    }

    // The days the latest history request asked for.
    std::pair<Date, Date> lastWindow() const
    {
        const auto requests = server.requests();
        for (auto request = requests.rbegin(); request != requests.rend(); ++request)
            if (request->path == FixtureQuoteSite::HistoryPath) return FixtureQuoteSite::historyRange(*request);
        ADD_FAILURE() << "no history request";
        return {Date(), Date()};
    }

    void expectAskedFor(const WindowCase& c) const
    {
        const auto asked = lastWindow();
        EXPECT_EQ(asked.first.toString(3), c.start.toString(3)) << "the request the site received";
        EXPECT_EQ(asked.second.toString(3), c.end.toString(3));
    }

    String noCachedPriceText(const String& code, const Date& day) const
    {
        return String(u"KorvelInternet::getCachedPrice - dont have cached price for code ") + code + u" at " +
               day.toString(6);
    }

    // The first failures history requests cannot reach the site (their
    // connection is refused), and then the page of an unknown code (a layout
    // that does not match) answers when broken, else the page itself.
    void failHistoryPage(int failures, bool brokenAfter)
    {
        auto answered = std::make_shared<std::atomic<int>>(0);
        const FixtureResponse refused = server.refusedConnection();
        server.handle(FixtureQuoteSite::HistoryPath, [answered, failures, brokenAfter,
                                                      refused](const FixtureRequest& request) {
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            if (answered->fetch_add(1) < failures) {
                response = refused;
            } else if (brokenAfter) {
                response.body = FixtureQuoteSite::noSuchCodePage("BHP.AX");
            } else {
                const auto range = FixtureQuoteSite::historyRange(request);
                response.body = FixtureQuoteSite::historyPage({"BHP.AX", "BHP", "Australia", "12.34"}, range.first,
                                                              range.second, 66);
            }
            return response;
        });
    }

private:
    // The tests read as a command whose wait the user sees reads.
    const SiteAskingScope m_askingSite;
};

} // namespace

TEST_F(HistoricalPrices, EachRequestAsksForOneWindowOfDays)
{
    // maxEntries 66: D = 66 x 7 / 5 = 92 calendar days. Every window starts a
    // week before its date at the latest, so that a day without trading finds
    // the close it carries on the same page.
    const WindowCase cases[] = {
        // Fewer than 5 days back: today's window, today - 92 to today, less the days
        // before the 66 weekdays a page lists.
        {"up to today-2", daysBefore(today, 2), true, Date(2024, 2, 14), Date(2024, 5, 15)},
        // date - 92 to date: 93 days holding 66 weekdays.
        {"up to today-30", daysBefore(today, 30), true, Date(2024, 1, 14), Date(2024, 4, 15)},
        // date + 92 lies after today: the window ends today, and starts a week before the date.
        {"from today-30", daysBefore(today, 30), false, Date(2024, 4, 8), Date(2024, 5, 15)},
        // Ends today, fewer than 14 days after the date: today - 14 to today.
        {"from today-3", daysBefore(today, 3), false, Date(2024, 5, 1), Date(2024, 5, 15)},
        // A Saturday; a week before it to date + 92 holds 70 weekdays: the end comes in to the 66th.
        {"from today-200", daysBefore(today, 200), false, Date(2023, 10, 21), Date(2024, 1, 22)},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        const KorvelInternet::HistoryWindow window = service().historyWindow(c.date, c.upTo);
        EXPECT_EQ(window.start.toString(3), c.start.toString(3));
        EXPECT_EQ(window.end.toString(3), c.end.toString(3));

        const size_t before = historyRequests();
        try {
            service().historicalPrice(bhp, c.date, c.upTo);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.message.toUTF8();
        }
        ASSERT_EQ(historyRequests(), before + 1);
        expectAskedFor(c);
        service().clearCache();
    }
}

// The site lists the newest 66 rows of a window and stops: a window holding a
// 67th weekday would lose its oldest days, which in a window from a date are
// the day asked for and the week before it, whose close a day without trading
// carries.
TEST_F(HistoricalPrices, AWindowNeverHoldsMoreWeekdaysThanAPageLists)
{
    const WindowCase cases[] = {
        // A week before the date to date + 92 holds 72 weekdays from Monday to
        // Thursday: the end comes in to the 66th, the same weekday 13 weeks on.
        {"from a Monday", Date(2023, 10, 30), false, Date(2023, 10, 23), Date(2024, 1, 22)},
        {"from a Tuesday", Date(2023, 10, 31), false, Date(2023, 10, 24), Date(2024, 1, 23)},
        {"from a Wednesday", Date(2023, 11, 1), false, Date(2023, 10, 25), Date(2024, 1, 24)},
        {"from a Thursday", Date(2023, 11, 2), false, Date(2023, 10, 26), Date(2024, 1, 25)},
        // From a Friday 71: the end comes in to the Sunday after the 66th.
        {"from a Friday", Date(2023, 11, 3), false, Date(2023, 10, 27), Date(2024, 1, 28)},
        // date - 92 to a Tuesday holds 67: the start moves a day later.
        {"up to a Tuesday", Date(2024, 2, 13), true, Date(2023, 11, 14), Date(2024, 2, 13)},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, c.date, c.upTo),
                             FixtureQuoteSite::closeOn("BHP.AX", c.date));
        } catch (const Exception& e) {
            ADD_FAILURE() << e.message.toUTF8();
        }
        expectAskedFor(c);
        service().clearCache();
    }
}

// A site listing a few rows a page: the days away from the date come off
// first, then those of the week before it, down to the nearest earlier
// trading day of a day without trading.
TEST_F(HistoricalPrices, APageOfAFewRowsKeepsTheDateAndTheNearestEarlierTradingDay)
{
    const std::string shipped = site.locatorFileText(historicalPricesLocatorsFileName.toUTF8());
    const std::string entries = "maxEntries=\"66\"";
    ASSERT_NE(shipped.find(entries), std::string::npos);
    writeFile(configFolder + historicalPricesLocatorsFileName.toUTF8(),
              std::string(shipped).replace(shipped.find(entries), entries.size(), "maxEntries=\"3\""));
    site.setRowsPerPage(3);
    // maxEntries 3: D = 4 calendar days.
    const WindowCase cases[] = {
        // From the Sunday to the Thursday after it: the Wednesday to the Sunday holds Friday's row.
        {"from a Sunday", Date(2023, 10, 29), false, Date(2023, 10, 25), Date(2023, 10, 29)},
        {"from a Monday", Date(2023, 10, 30), false, Date(2023, 10, 26), Date(2023, 10, 30)},
        {"up to a Sunday", Date(2023, 10, 29), true, Date(2023, 10, 25), Date(2023, 10, 29)},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        Date traded(c.date);
        while (traded.isWeekend()) traded.addDays(-1);
        try {
            EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, c.date, c.upTo),
                             FixtureQuoteSite::closeOn("BHP.AX", traded));
        } catch (const Exception& e) {
            ADD_FAILURE() << e.message.toUTF8();
        }
        expectAskedFor(c);
        service().clearCache();
    }
}

TEST_F(HistoricalPrices, ThePageFillsEveryCalendarDayFromItsFirstRowToTheWindowsEnd)
{
    const Date sunday(2024, 5, 19);
    Date::setViewDate(sunday);
    EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, sunday, true), FixtureQuoteSite::closeOn("BHP.AX", Date(2024, 5, 17)))
        << "Sunday carries Friday's close";
    const auto window = lastWindow();
    Date firstRow = window.first;
    while (firstRow.isWeekend()) firstRow.addDays(1);

    EXPECT_FALSE(service().isCached(bhp, daysBefore(firstRow, 1))) << "nothing before the first row";
    for (Date day = firstRow; day <= sunday; day.addDays(1)) {
        SCOPED_TRACE(day.toString(3).toUTF8());
        ASSERT_TRUE(service().isCached(bhp, day));
        EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, day, 0), *carriedClose(day, firstRow));
        const bool row = !day.isWeekend();
        EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, day, 1), row ? FixtureQuoteSite::highOn("BHP.AX", day) : 0.0);
        EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, day, 2), row ? FixtureQuoteSite::lowOn("BHP.AX", day) : 0.0);
    }
    EXPECT_EQ(historyRequests(), 1u) << "every day of the window is answered from the cache";
}

TEST_F(HistoricalPrices, TheFetchReplacesCachedDaysAndCarriesTheCacheForward)
{
    // A manual price on a weekend day the page has no row for stays, and is
    // carried forward; a weekday's cached close gives way to the site's row.
    const Date saturday(2024, 5, 11);
    const Date friday(2024, 5, 10);
    service().setCachedPrice(bhp, saturday, 1.5);
    service().setCachedPrice(bhp, friday, 2.5);
    service().historicalPrice(bhp, Date(2024, 5, 13), true);
    EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, friday, 0), FixtureQuoteSite::closeOn("BHP.AX", friday));
    EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, saturday, 0), 1.5);
    EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, Date(2024, 5, 12), 0), 1.5);
}

// A window from a day without trading (the split check asks from its day)
// reaches back to the nearest earlier trading day, whose close the day gets;
// only where the site has no earlier close at all does the day stay uncached.
TEST_F(HistoricalPrices, ADayWithoutTradingThatStartsAWindowGetsTheNearestEarlierClose)
{
    struct Case
    {
        const char* what;
        Date asked;
        Date listedFrom;             // the site's first row of the code
        std::vector<Date> holidays;  // weekdays the site lists no row for
        std::optional<Date> traded;  // the day whose close the asked day gets; none: uncached
    };
    const Case cases[] = {
        {"a Saturday", Date(2023, 10, 28), Date(2000, 1, 3), {}, Date(2023, 10, 27)},
        {"a Sunday", Date(2023, 10, 29), Date(2000, 1, 3), {}, Date(2023, 10, 27)},
        // Good Friday and Easter Monday: the last close is the Thursday's.
        {"Easter Monday", Date(2023, 4, 10), Date(2000, 1, 3), {Date(2023, 4, 7), Date(2023, 4, 10)}, Date(2023, 4, 6)},
        {"a Sunday before the code's first row", Date(2023, 10, 29), Date(2023, 10, 30), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.handle(FixtureQuoteSite::HistoryPath, [&c](const FixtureRequest& request) {
            const auto range = FixtureQuoteSite::historyRange(request);
            const auto withoutHolidays = [&c](std::vector<std::string>& rows) {
                for (const Date& holiday : c.holidays) {
                    const std::string cell = "<td>" + holiday.toString(5).toUTF8() + "</td>";
                    const auto listsHoliday = [&](const std::string& row) { return row.find(cell) != std::string::npos; };
                    rows.erase(std::remove_if(rows.begin(), rows.end(), listsHoliday), rows.end());
                }
            };
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            response.body = FixtureQuoteSite::historyPage({"BHP.AX", "BHP", "Australia", "12.34"},
                                                          std::max(range.first, c.listedFrom), range.second, 66,
                                                          withoutHolidays);
            return response;
        });
        const size_t before = historyRequests();
        if (c.traded) {
            try {
                EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, c.asked, false),
                                 FixtureQuoteSite::closeOn("BHP.AX", *c.traded));
            } catch (const Exception& e) {
                ADD_FAILURE() << e.message.toUTF8();
            }
        } else {
            EXPECT_EQ(messageOf([&] { service().historicalPrice(bhp, c.asked, false); }),
                      noCachedPriceText(bhp, c.asked));
        }
        EXPECT_EQ(historyRequests() - before, 1u) << "one page answers the day";
        restart();
        fs::remove(cacheFile("BHP.AX"));
    }
}

// A row whose date names no day of the calendar, written exactly, is no row:
// read as the numbers it starts with, it would give its close to another day
// (the day named beside each text), and "N/A" would end the page's reading.
// The rest of the page is read as the site's.
TEST_F(HistoricalPrices, ARowWhoseDateNamesNoDayIsNoRow)
{
    const Date day(2024, 5, 13);
    struct Case
    {
        const char* date;
        Date readAs; // the row is placed among the rows where this day's would be
    };
    const Case cases[] = {
        {"31-Apr-24", Date(2024, 5, 1)},  {"0-May-24", Date(2024, 4, 30)},  {"45-Apr-24", Date(2024, 5, 15)},
        {"1.5-May-24", Date(2024, 5, 1)}, {"1-May-24x", Date(2024, 5, 1)}, {"N/A", Date(2024, 5, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const std::string badRow = std::string("<tr><td>") + c.date +
                                   "</td><td>98.97</td><td>99.50</td><td>98.50</td><td>99.00</td><td>1,000</td>"
                                   "<td>99.00</td></tr>\n";
        server.handle(FixtureQuoteSite::HistoryPath, [&](const FixtureRequest& request) {
            const auto range = FixtureQuoteSite::historyRange(request);
            const auto withBadRow = [&](std::vector<std::string>& rows) {
                const std::string cell = "<td>" + c.readAs.toString(5).toUTF8() + "</td>";
                const auto at = std::find_if(rows.begin(), rows.end(),
                                             [&](const std::string& row) { return row.find(cell) != std::string::npos; });
                rows.insert(at, badRow);
            };
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            response.body = FixtureQuoteSite::historyPage({"BHP.AX", "BHP", "Australia", "12.34"}, range.first,
                                                          range.second, 66, withBadRow);
            return response;
        });
        try {
            EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, day, true), FixtureQuoteSite::closeOn("BHP.AX", day));
            EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, c.readAs, 0), FixtureQuoteSite::closeOn("BHP.AX", c.readAs));
        } catch (const Exception& e) {
            ADD_FAILURE() << e.message.toUTF8();
        }
        EXPECT_TRUE(ui.shown().empty());
        restart();
        fs::remove(cacheFile("BHP.AX"));
    }
}

// A page left without a usable row of its window is a page that could not
// be read, whatever the site meant by it: its window failed, a close that may
// come later (historyFailedToday), asked for no more in this run but again at
// the next start; nothing of it is kept in the code's file.
TEST_F(HistoricalPrices, APageWithoutAUsableRowIsAFailedPage)
{
    const Date day(2024, 5, 13);
    struct Case
    {
        const char* what;
        FixtureQuoteSite::DayOrder rows;
    };
    const auto datedAs = [](const std::string& text) {
        return [text](std::vector<std::string>& days) {
            for (std::string& rows : days) {
                for (size_t at = rows.find("<tr><td>"); at != std::string::npos; at = rows.find("<tr><td>", at + 1)) {
                    const size_t end = rows.find("</td>", at);
                    rows.replace(at + 8, end - at - 8, text);
                }
            }
        };
    };
    const Case cases[] = {
        {"the table's header and footer only", [](std::vector<std::string>& days) { days.clear(); }},
        {"every date N/A", datedAs("N/A")},
        {"every date no day", datedAs("31-Apr-24")},
        {"rows of days outside the window only", datedAs("3-Jan-20")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerHistoryWithRows(c.rows);
        // The page read fails as one that could not be read; a window failed
        // today fails without a request, as a close not had.
        const auto asked = [&] {
            const size_t before = historyRequests();
            QuietModeGuard quiet;
            try {
                service().historicalPrice(bhp, day, true);
                ADD_FAILURE() << "a close read from a page without a usable row";
            } catch (const HTMLException&) {
                EXPECT_EQ(historyRequests() - before, 1u);
            } catch (const Exception& e) {
                EXPECT_EQ(historyRequests() - before, 0u) << e.message.toUTF8();
            }
            return historyRequests() - before;
        };
        EXPECT_EQ(asked(), 1u);
        EXPECT_TRUE(service().historyFailedToday(bhp, day, true)) << "the close may come later";
        EXPECT_FALSE(service().listedWithoutTheDay(bhp, day));
        EXPECT_EQ(asked(), 0u) << "the same run";
        service().saveCache();
        EXPECT_FALSE(fs::exists(cacheFile("BHP.AX"))) << "nothing of the page was kept";
        restart();
        EXPECT_EQ(asked(), 1u) << "the next start";
        restart();
        fs::remove(cacheFile("BHP.AX"));
    }
    EXPECT_TRUE(ui.shown().empty());
}

// A page that lists other days of its window, but not the day asked for (a
// day before the code's first listing), is the site's answer that it has no
// close of that day: the window is asked for no more that day, and the trade
// is the day's price for good (listedWithoutTheDay). A cache file of an
// older version that kept windows listed without rows is read, its days
// kept and those windows asked again.
TEST_F(HistoricalPrices, APageListingOtherDaysButNotTheDayIsAskedForOnceADay)
{
    const Date firstListed(2024, 5, 6);
    const Date day(2024, 5, 3);
    server.handle(FixtureQuoteSite::HistoryPath, [&](const FixtureRequest& request) {
        const auto range = FixtureQuoteSite::historyRange(request);
        FixtureResponse response;
        response.headers = {{"Content-Type", "text/html"}};
        response.body = FixtureQuoteSite::historyPage({"BHP.AX", "BHP", "Australia", "12.34"},
                                                      std::max(range.first, firstListed), range.second, 66);
        return response;
    });
    const auto asked = [&] {
        const size_t before = historyRequests();
        QuietModeGuard quiet;
        EXPECT_EQ(messageOf([&] { service().historicalPrice(bhp, day, false); }), noCachedPriceText(bhp, day));
        return historyRequests() - before;
    };
    EXPECT_EQ(asked(), 1u);
    EXPECT_TRUE(service().listedWithoutTheDay(bhp, day));
    EXPECT_FALSE(service().listedWithoutTheDay(bhp, Date(2023, 5, 3))) << "a day of no window read";
    EXPECT_FALSE(service().historyFailedToday(bhp, day, false));
    EXPECT_EQ(asked(), 0u) << "the same day";
    EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, firstListed, true), FixtureQuoteSite::closeOn("BHP.AX", firstListed));

    restart();
    const KorvelInternet::HistoryWindow window = service().historyWindow(day, false);
    writeFile(cacheFile("BHP.AX"),
              cacheFileText("BHP.AX", shareValue("6/5/2024", "1.23", "0", "0", "0"),
                            " NoRowsAsked=\"" + Date::systemToday().toString(0).toUTF8() + " " +
                                window.start.toString(0).toUTF8() + "-" + window.end.toString(0).toUTF8() + "\""));
    restart();
    EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, firstListed, 0), 1.23);
    EXPECT_EQ(asked(), 1u) << "an older file's window listed without rows is asked again";
    EXPECT_TRUE(ui.shown().empty());
}

// A site that ignores the window and lists a hundred years, newest first with
// two-digit years: the rows of 1924 read as this century's days, today's among
// them. Only the window's days are kept, each with its newest row.
TEST_F(HistoricalPrices, OnlyTheWindowsDaysAreKeptEachWithItsNewestRow)
{
    const Date firstListed(1924, 5, 15);
    server.handle(FixtureQuoteSite::HistoryPath, [&](const FixtureRequest&) {
        FixtureResponse response;
        response.headers = {{"Content-Type", "text/html"}};
        response.body = FixtureQuoteSite::historyPage({"BHP.AX", "BHP", "Australia", "12.34"}, firstListed, today, 0);
        return response;
    });
    ASSERT_NE(FixtureQuoteSite::closeOn("BHP.AX", today), FixtureQuoteSite::closeOn("BHP.AX", firstListed));
    EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, today, true), FixtureQuoteSite::closeOn("BHP.AX", today));
    const auto window = lastWindow();
    Date firstRow = window.first;
    while (firstRow.isWeekend()) firstRow.addDays(1);
    for (Date day = firstRow; day <= window.second; day.addDays(1)) {
        SCOPED_TRACE(day.toString(3).toUTF8());
        ASSERT_TRUE(service().isCached(bhp, day));
        EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, day, 0), *carriedClose(day, firstRow));
    }
    EXPECT_FALSE(service().isCached(bhp, daysBefore(firstRow, 1))) << "nothing before the window";
    EXPECT_FALSE(service().isCached(bhp, daysBefore(window.first, 400)));
    service().saveCache();
    const std::string file = readFile(cacheFile("BHP.AX"));
    size_t days = 0;
    for (size_t at = file.find("<ShareValue>"); at != std::string::npos; at = file.find("<ShareValue>", at + 1)) ++days;
    EXPECT_EQ(days, size_t(window.second.daysSince(firstRow) + 1));
}

TEST_F(HistoricalPrices, CachedDaysNeedNoRequestDelistedOrOffline)
{
    const Date cached(2024, 5, 13);
    const Date uncached(2024, 5, 14);
    struct Case
    {
        const char* what;
        bool delisted;
        bool offline;
        std::u16string failure;
    };
    const Case cases[] = {
        {"delisted", true, false, u"KorvelInternet::historicalPrice - code does not exist(cached): BHP.AX"},
        {"offline", false, true, u"KorvelInternet::historicalPrice - internet offline."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service().setCachedPrice(bhp, cached, 1.5);
        if (c.delisted) service().markBad(bhp);
        if (c.offline) service().goOffline();
        EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, cached, true), 1.5);
        try {
            service().historicalPrice(bhp, uncached, true);
            ADD_FAILURE() << "no failure";
        } catch (const HTTPException& e) {
            EXPECT_TRUE(c.offline);
            EXPECT_EQ(e.message, c.failure);
            EXPECT_EQ(e.code, 0);
        } catch (const Exception& e) {
            EXPECT_EQ(e.message, c.failure);
        }
        EXPECT_EQ(historyRequests(), 0u);
        restart();
        fs::remove(cacheFile("BHP.AX"));
    }
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(HistoricalPrices, TheStatusLineAndWaitCursorShowTheRequestUnlessQuiet)
{
    service().historicalPrice(bhp, Date(2024, 5, 13), true);
    service().historicalPrice(bhp, Date(2023, 10, 30), false);
    ASSERT_EQ(ui.statusTexts.size(), 2u);
    EXPECT_EQ(ui.statusTexts[0], String(u"updating historical price for BHP.AX for days up to ") +
                                     Date(2024, 5, 13).toString(6));
    EXPECT_EQ(ui.statusTexts[1], String(u"updating historical price for BHP.AX for days from ") +
                                     Date(2023, 10, 30).toString(6));
    EXPECT_EQ(ui.maxWaitCursorLevel, 1);
    EXPECT_EQ(ui.waitCursorLevel, 0);

    ui.clear();
    ui.maxWaitCursorLevel = 0;
    QuietModeGuard quiet;
    service().historicalPrice(bhp, Date(2023, 6, 1), false);
    EXPECT_TRUE(ui.statusTexts.empty());
    EXPECT_EQ(ui.maxWaitCursorLevel, 0);
}

TEST_F(HistoricalPrices, AFailedRequestAsksWhetherToRetryGoOfflineOrTreatTheCodeAsDelisted)
{
    const Date day(2024, 5, 13);
    // The window of the day: 2024-02-14 to today.
    const String between = String(u"BHP.AX between ") + Date(2024, 2, 14).toString(6) + u" and " + today.toString(6);
    const String retry = String(u"There was a problem accessing the internet for code\n") + between +
                         u". \nDo you want to retry?";
    const String parse = String(u"There was a problem parsing the HTML data for code\n") + between +
                         u".\nYou may need an update to support new internet data,\nDo you want to retry?";
    const String offline(u"If you are having problems with Internet access\n"
                         u"you should place Korvel into offline mode to speed operation.\n"
                         u"Put Korvel into offline mode now?");
    const String delisted(u"Korvel cannot find any internet data for the code\nBHP.AX. It may be delisted. "
                          u"\nDo you want to treat this share as delisted to avoid price queries?");
    const int always = 1000;
    struct Case
    {
        const char* what;
        int httpFailures;
        bool broken; // the page after the HTTP failures does not match the locator
        bool quiet;
        std::vector<bool> answers;
        std::vector<String> questions;
        bool priceAfter; // else the failure reaches the caller
        bool onlineAfter;
        bool delistedAfter;
    };
    const Case cases[] = {
        {"quiet: an HTTP failure passes unasked", always, false, true, {}, {}, false, true, false},
        {"quiet: a broken page passes unasked", 0, true, true, {}, {}, false, true, false},
        {"HTTP: No, then Yes goes offline", always, false, false, {false, true}, {retry, offline}, false, false,
         false},
        {"HTTP: Yes retries and gets the page", 1, false, false, {true}, {retry}, true, true, false},
        {"broken: No, then No", 0, true, false, {false, false}, {parse, delisted}, false, true, false},
        {"broken: Yes, then No and Yes marks the code delisted", 0, true, false, {true, false, true},
         {parse, parse, delisted}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failHistoryPage(c.httpFailures, c.broken);
        for (bool answer : c.answers) ui.answer(answer);
        std::unique_ptr<QuietModeGuard> quiet(c.quiet ? new QuietModeGuard : nullptr);
        if (c.priceAfter) {
            EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, day, true), FixtureQuoteSite::closeOn("BHP.AX", day));
        } else {
            EXPECT_THROW(service().historicalPrice(bhp, day, true), Exception);
            EXPECT_FALSE(service().isCached(bhp, day)) << "a failed request leaves the cache alone";
        }
        quiet.reset();
        EXPECT_EQ(shownTexts(), c.questions);
        EXPECT_EQ(ui.waitCursorLevel, 0);
        EXPECT_EQ(service().isOnline(), c.onlineAfter);
        EXPECT_EQ(service().isBad(bhp), c.delistedAfter);
        EXPECT_EQ(ui.unusedAnswers(), 0u);
        ui.clear();
        restart();
        fs::remove(cacheFile("BHP.AX"));
    }
}

// Work nobody asked for (the start-up, the views' refills after a price
// pass): a failure asks at most its first question, once per cause and run,
// and what would have been asked next is told in a notice. A site that cannot
// be reached is one cause for every code; a page that cannot be read is the
// code's own.
TEST_F(HistoricalPrices, UnrequestedWorkAsksOnlyTheFirstQuestionOncePerCauseAndTellsTheRest)
{
    const String rio(u"RIO.AX");
    const Date day(2024, 5, 13);
    const Date earlier(2023, 6, 1); // another window
    const String retry = String(u"There was a problem accessing the internet for code\nBHP.AX between ") +
                         Date(2024, 2, 14).toString(6) + u" and " + today.toString(6) + u". \nDo you want to retry?";
    const String parse = String(u"There was a problem parsing the HTML data for code\nBHP.AX between ") +
                         Date(2024, 2, 14).toString(6) + u" and " + today.toString(6) +
                         u".\nYou may need an update to support new internet data,\nDo you want to retry?";
    const String offlineNotice(u"If you are having problems with Internet access\n"
                               u"you should place Korvel into offline mode to speed operation.");
    const String delistedNotice(u"Korvel cannot find any internet data for the code\nBHP.AX. It may be delisted.");
    const int always = 1000;
    struct Case
    {
        const char* what;
        int httpFailures;
        bool broken;
        std::vector<bool> answers;
        std::vector<String> shown; // the first request's questions and notices, in order
        bool priceAfter;
        size_t requests; // by the first request
    };
    const Case cases[] = {
        {"HTTP: No", always, false, {false}, {retry, offlineNotice}, false, 1},
        {"HTTP: Yes, and the retry fails too", always, false, {true}, {retry, offlineNotice}, false, 2},
        {"HTTP: Yes, and the retry gets the page", 1, false, {true}, {retry}, true, 2},
        {"broken: No", 0, true, {false}, {parse, delistedNotice}, false, 1},
        {"broken: Yes, and the page is broken again", 0, true, {true}, {parse, delistedNotice}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failHistoryPage(c.httpFailures, c.broken);
        for (bool answer : c.answers) ui.answer(answer);
        const size_t before = historyRequests();
        {
            const UnrequestedWorkGuard unrequested;
            if (c.priceAfter) {
                EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, day, true), FixtureQuoteSite::closeOn("BHP.AX", day));
            } else {
                EXPECT_THROW(service().historicalPrice(bhp, day, true), Exception);
            }
            EXPECT_EQ(historyRequests() - before, c.requests);
            EXPECT_EQ(shownTexts(), c.shown);
            EXPECT_EQ(ui.unusedAnswers(), 0u);
            ui.clear();
            // The same cause again, for another window and, when the site
            // cannot be reached, for another code: nothing is asked or told.
            if (!c.priceAfter) {
                EXPECT_THROW(service().historicalPrice(bhp, earlier, true), Exception);
                if (!c.broken) {
                    EXPECT_THROW(service().historicalPrice(rio, day, true), Exception);
                }
                EXPECT_EQ(shownTexts(), std::vector<String>());
            }
        }
        EXPECT_TRUE(service().isOnline());
        EXPECT_FALSE(service().isBad(bhp));
        restart();
        fs::remove(cacheFile("BHP.AX"));
        fs::remove(cacheFile("RIO.AX"));
    }
}

// Once the unrequested work has asked, a request of the user's own still
// puts the whole dialogue, and the user can treat the code as delisted.
TEST_F(HistoricalPrices, AfterUnrequestedWorkAskedTheUsersOwnRequestAsksTheWholeDialogue)
{
    failHistoryPage(0, true);
    ui.answer(false);
    {
        const UnrequestedWorkGuard unrequested;
        EXPECT_THROW(service().historicalPrice(bhp, Date(2024, 5, 13), true), Exception);
    }
    ui.clear();
    ui.answer(false);
    ui.answer(true);
    EXPECT_THROW(service().historicalPrice(bhp, Date(2023, 6, 1), true), Exception);
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[1].text, String(u"Korvel cannot find any internet data for the code\nBHP.AX. It may be "
                                         u"delisted. \nDo you want to treat this share as delisted to avoid price "
                                         u"queries?"));
    EXPECT_TRUE(service().isBad(bhp));
}

TEST_F(HistoricalPrices, TheLatestPriceFallsBackToTodaysClose)
{
    PriceUpdater& updater = service().updater;
    updater.addCode(bhp);
    updater.setCurrentPrice(bhp, 12.5);
    EXPECT_DOUBLE_EQ(updater.getLatestPrice(bhp), 12.5);
    EXPECT_EQ(historyRequests(), 0u);
    restart();

    struct Case
    {
        const char* what;
        bool watched;
        double updaterPrice;
    };
    const Case cases[] = {{"not watched", false, 0}, {"still 0", true, 0}, {"0 to four decimals", true, 0.00004}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.watched) {
            service().updater.addCode(bhp);
            service().updater.setCurrentPrice(bhp, c.updaterPrice);
        }
        EXPECT_DOUBLE_EQ(service().updater.getLatestPrice(bhp), FixtureQuoteSite::closeOn("BHP.AX", today));
        restart();
        fs::remove(cacheFile("BHP.AX"));
    }

    service().setCachedPrice(bhp, today, 0);
    EXPECT_EQ(messageOf([&] { service().updater.getLatestPrice(bhp); }),
              u"PriceUpdater::getLatestPrice - could not get price for BHP.AX");
}

// A page whose rows are not newest first would give one close for the
// whole window: it is refused as a page that cannot be read.
TEST_F(HistoricalPrices, APageWhoseRowsAreNotNewestFirstIsRefusedAsUnreadable)
{
    const Date day(2024, 5, 13);
    struct Case
    {
        const char* what;
        FixtureQuoteSite::DayOrder reorder;
        bool refused;
    };
    const Case cases[] = {
        {"newest first", [](std::vector<std::string>&) {}, false},
        {"oldest first", [](std::vector<std::string>& rows) { std::reverse(rows.begin(), rows.end()); }, true},
        {"two days swapped", [](std::vector<std::string>& rows) { std::swap(rows[10], rows[11]); }, true},
        {"a day listed twice", [](std::vector<std::string>& rows) { rows.insert(rows.begin() + 5, rows[4]); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerHistoryWithRows(c.reorder);
        QuietModeGuard quiet;
        if (c.refused) {
            EXPECT_THROW(service().historicalPrice(bhp, day, true), HTMLException);
            EXPECT_FALSE(service().isCached(bhp, daysBefore(day, 30)));
        } else {
            EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, day, true), FixtureQuoteSite::closeOn("BHP.AX", day));
            EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, Date(2024, 4, 3), 0),
                             FixtureQuoteSite::closeOn("BHP.AX", Date(2024, 4, 3)));
        }
        restart();
        fs::remove(cacheFile("BHP.AX"));
    }
}

// The user's No to a site that cannot be reached answers for the site, not
// for the code: once the site answers again, the code's own unreadable page
// is asked about.
TEST_F(HistoricalPrices, DecliningARetryOfTheSiteLeavesTheCodesOwnFailureToBeAsked)
{
    failHistoryPage(1, true);
    ui.answer(false); // retry the site: No
    ui.answer(false); // go offline: No
    EXPECT_THROW(service().historicalPrice(bhp, Date(2024, 5, 13), true), HTTPException);
    ui.clear();
    ui.answer(false); // retry the page: No
    ui.answer(false); // treat as delisted: No
    EXPECT_THROW(service().historicalPrice(bhp, Date(2023, 6, 1), true), HTMLException);
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[0].text.toUTF8().rfind("There was a problem parsing the HTML data for code\nBHP.AX", 0), 0u);
    EXPECT_EQ(ui.unusedAnswers(), 0u);
}

// Once a stretch of unrequested work gave up on a cause, it asks the site
// nothing more that would fail of it; the next stretch tries again.
TEST_F(HistoricalPrices, UnrequestedWorkAsksTheSiteNoMoreOnceItGaveUpOnTheCause)
{
    const String rio(u"RIO.AX");
    struct Case
    {
        const char* what;
        int httpFailures;
        bool broken;
        size_t questions; // in the first stretch: one per cause
        size_t requests;  // by the three requests of each stretch
    };
    // A site that fails answers for every code; an unreadable page only for its code.
    const Case cases[] = {
        {"the site fails", 1000, false, 1, 1},
        {"the pages cannot be read", 0, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failHistoryPage(c.httpFailures, c.broken);
        for (size_t i = 0; i < c.questions; ++i) ui.answer(false);
        for (int stretch = 0; stretch < 2; ++stretch) {
            const size_t before = historyRequests();
            const UnrequestedWorkGuard unrequested;
            // Windows of their own: a window that failed is not asked again that day anyway.
            const int year = 2023 - 3 * stretch;
            EXPECT_THROW(service().historicalPrice(bhp, Date(year, 6, 1), true), Exception);
            EXPECT_THROW(service().historicalPrice(bhp, Date(year - 1, 6, 1), true), Exception);
            EXPECT_THROW(service().historicalPrice(rio, Date(year - 2, 6, 1), true), Exception);
            EXPECT_EQ(historyRequests() - before, c.requests) << "stretch " << stretch;
        }
        EXPECT_EQ(ui.unusedAnswers(), 0u);
        ui.clear();
        restart();
        fs::remove(cacheFile("BHP.AX"));
        fs::remove(cacheFile("RIO.AX"));
    }
}

namespace {

// What the site gives for every page of one code while it answers the others
// at once, and how the failure reads to the user.
struct OwnPageFailure
{
    enum class Reads { Refused, TimedOut, Unreadable };

    const char* form;
    Reads reads;
    FixtureHandler answer;
};

// Texts as they read in a failure message.
std::vector<std::string> readable(const std::vector<String>& texts)
{
    std::vector<std::string> lines;
    for (const String& text : texts) lines.push_back(text.toUTF8());
    return lines;
}

const std::vector<OwnPageFailure>& ownPageFailures()
{
    using Reads = OwnPageFailure::Reads;
    static const std::vector<OwnPageFailure> failures = {
        {"HTTP 500", Reads::Refused, [](const FixtureRequest&) { return statusAnswer(500, "Internal Server Error"); }},
        {"HTTP 404", Reads::Refused, [](const FixtureRequest&) { return statusAnswer(404, "Not Found"); }},
        {"a redirect round in a loop", Reads::Refused,
         [](const FixtureRequest& request) {
             FixtureResponse response = statusAnswer(302, "Found");
             response.headers = {{"Location", request.target}};
             return response;
         }},
        {"a page over the size bound", Reads::Refused,
         [](const FixtureRequest&) {
             FixtureResponse response;
             response.kind = FixtureResponse::Kind::Flood;
             response.body = "<td>0</td>";
             response.floodBytes = std::uint64_t(9) << 20;
             return response;
         }},
        {"no answer within the receive time-out", Reads::TimedOut,
         [](const FixtureRequest&) {
             FixtureResponse response;
             response.kind = FixtureResponse::Kind::Stall;
             return response;
         }},
        {"its no such code page", Reads::Unreadable,
         [](const FixtureRequest&) {
             FixtureResponse response;
             response.headers = {{"Content-Type", "text/html"}};
             response.body = FixtureQuoteSite::noSuchCodePage("BRM.AX");
             return response;
         }},
    };
    return failures;
}

} // namespace

// The start-up's wait (work nobody asked for) and a rebuild's (the user's
// own), with BRM.AX's pages failing of their own while the site answers
// KRV.AX and PNY.AX: BRM.AX's question comes once and names its page, the
// retry declined fails that code only, and the other codes' closes are still
// asked. Only a page that cannot be read may mean a code delisted; nobody is
// offered to go offline, since the site answers.
TEST_F(HistoricalPrices, ACommandsWaitFailsOnlyTheCodeWhosePageFailed)
{
    const ScopedVariable receiveTimeOut("KORVEL_HTTP_RECEIVE_TIMEOUT_MS", "2000");
    const String brm(u"BRM.AX");
    const std::vector<String> answering = {u"KRV.AX", u"PNY.AX"};
    for (const char* code : {"BRM.AX", "KRV.AX", "PNY.AX"}) site.addQuote({code, code, "Australia", "0.074"});
    const Date day(2024, 5, 13);
    const Date earlier(2023, 6, 1); // another window
    // The window of the day: 2024-02-14 to today.
    const String page = String(u"code\nBRM.AX between ") + Date(2024, 2, 14).toString(6) + u" and " +
                        today.toString(6);
    const String refused = String(u"The quote site refused the page of ") + page + u". \nDo you want to retry?";
    const String timedOut =
        String(u"The quote site gave no answer in time for the page of ") + page + u". \nDo you want to retry?";
    const String parse = String(u"There was a problem parsing the HTML data for ") + page +
                         u".\nYou may need an update to support new internet data,\nDo you want to retry?";
    const String noData(u"Korvel cannot find any internet data for the code\nBRM.AX. It may be delisted.");
    const String delisted = noData + u" \nDo you want to treat this share as delisted to avoid price queries?";
    using Reads = OwnPageFailure::Reads;
    for (const OwnPageFailure& failure : ownPageFailures()) {
        for (bool unrequested : {true, false}) {
            SCOPED_TRACE(std::string(failure.form) + (unrequested ? ", the start-up" : ", a rebuild"));
            site.answerCodeBy("BRM.AX", failure.answer);
            std::vector<String> expected;
            if (failure.reads == Reads::Refused) expected = {refused};
            if (failure.reads == Reads::TimedOut) expected = {timedOut};
            if (failure.reads == Reads::Unreadable) expected = {parse, unrequested ? noData : delisted};
            // No to each question; a notice asks nothing.
            for (size_t i = 0; i < (unrequested ? 1 : expected.size()); ++i) ui.answer(false);
            const size_t brmBefore = historyRequestsOf("BRM.AX");
            const size_t othersBefore = historyRequests() - brmBefore;
            {
                std::optional<UnrequestedWorkGuard> startUp;
                if (unrequested) startUp.emplace();
                EXPECT_THROW(service().historicalPrice(brm, day, true), Exception);
                for (const String& code : answering) {
                    try {
                        EXPECT_DOUBLE_EQ(service().historicalPrice(code, day, true),
                                         FixtureQuoteSite::closeOn(code.toUTF8(), day));
                    } catch (const Exception& e) {
                        ADD_FAILURE() << code.toUTF8() << " not asked: " << e.message.toUTF8();
                    }
                }
                const size_t brmAsked = historyRequestsOf("BRM.AX");
                EXPECT_GT(brmAsked, brmBefore);
                EXPECT_EQ(historyRequests() - brmAsked - othersBefore, answering.size()) << "one page each";
                EXPECT_EQ(readable(shownTexts()), readable(expected));
                EXPECT_EQ(ui.unusedAnswers(), 0u);
                ui.clear();
                // Another window of BRM.AX in the same wait: its question came once.
                EXPECT_THROW(service().historicalPrice(brm, earlier, true), Exception);
                EXPECT_EQ(readable(shownTexts()), std::vector<std::string>());
                if (unrequested) {
                    EXPECT_EQ(historyRequestsOf("BRM.AX"), brmAsked) << "the start-up gave up on BRM.AX alone";
                }
            }
            EXPECT_TRUE(service().isOnline());
            EXPECT_FALSE(service().isBad(brm));
            ui.clear();
            restart();
            for (const char* code : {"BRM.AX", "KRV.AX", "PNY.AX"}) fs::remove(cacheFile(code));
        }
    }
}

// In a command's wait a time-out is its page's own, but one after another
// with no page between is the site's silence: the second is asked about as a
// site not reached, and work nobody asked for asks the site no more.
TEST_F(HistoricalPrices, TimeOutsOneAfterAnotherInAWaitAreTheSitesSilence)
{
    const ScopedVariable receiveTimeOut("KORVEL_HTTP_RECEIVE_TIMEOUT_MS", "2000");
    server.handle(FixtureQuoteSite::HistoryPath, [](const FixtureRequest&) {
        FixtureResponse response;
        response.kind = FixtureResponse::Kind::Stall;
        return response;
    });
    const Date day(2024, 5, 13);
    const String between = String(u" between ") + Date(2024, 2, 14).toString(6) + u" and " + today.toString(6);
    const std::vector<String> expected = {
        String(u"The quote site gave no answer in time for the page of code\nBHP.AX") + between +
            u". \nDo you want to retry?",
        String(u"There was a problem accessing the internet for code\nTST.AX") + between + u". \nDo you want to retry?",
        String(u"If you are having problems with Internet access\n"
               u"you should place Korvel into offline mode to speed operation."),
    };
    ui.answer(false);
    ui.answer(false);
    const UnrequestedWorkGuard startUp;
    for (const char16_t* code : {u"BHP.AX", u"TST.AX", u"DIV.AX"})
        EXPECT_THROW(service().historicalPrice(String(code), day, true), Exception);
    EXPECT_EQ(historyRequests(), 2u) << "DIV.AX asked of a silent site";
    EXPECT_EQ(readable(shownTexts()), readable(expected));
    EXPECT_EQ(ui.unusedAnswers(), 0u);
}

// The delisted question is put once in the run for each code, whether a
// request of the user's own met the code's unreadable page or the user's
// refresh found the code without a price.
TEST_F(HistoricalPrices, TheDelistedQuestionComesOnceARunForEachCode)
{
    for (const char* code : {"BRM.AX", "PNY.AX"}) {
        site.answerCodeBy(code, [code](const FixtureRequest&) {
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            response.body = FixtureQuoteSite::noSuchCodePage(code);
            return response;
        });
    }
    const auto parse = [this](const char* code) {
        return String(u"There was a problem parsing the HTML data for code\n") + String(code) + u" between " +
               Date(2024, 2, 14).toString(6) + u" and " + today.toString(6) +
               u".\nYou may need an update to support new internet data,\nDo you want to retry?";
    };
    const auto delisted = [](const char* code) {
        return String(u"Korvel cannot find any internet data for the code\n") + String(code) +
               u". It may be delisted. \nDo you want to treat this share as delisted to avoid price queries?";
    };
    const String brm(u"BRM.AX");
    const String pny(u"PNY.AX");
    const Date day(2024, 5, 13);
    for (int i = 0; i < 4; ++i) ui.answer(false);
    EXPECT_THROW(service().historicalPrice(brm, day, true), HTMLException);
    service().askTreatAsDelisted(brm);
    service().askTreatAsDelisted(pny);
    service().askTreatAsDelisted(pny);
    EXPECT_THROW(service().historicalPrice(pny, day, true), HTMLException);
    const std::vector<String> expected = {parse("BRM.AX"), delisted("BRM.AX"), delisted("PNY.AX"), parse("PNY.AX")};
    EXPECT_EQ(readable(shownTexts()), readable(expected));
    EXPECT_EQ(ui.unusedAnswers(), 0u);
    EXPECT_FALSE(service().isBad(brm));
    EXPECT_FALSE(service().isBad(pny));
}
