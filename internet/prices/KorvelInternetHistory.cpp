// Historical prices: the window of days one page asks for, the page itself,
// and the merge of its rows into the cache with the closes carried forward.
#include "internet/prices/KorvelInternet.h"

#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/QuietMode.h"
#include "foundation/UserInteraction.h"
#include "internet/html/HTMLTag.h"
#include "internet/http/RequestCancellation.h"
#include "internet/interpreters/HTMLTable.h"
#include "internet/interpreters/PriceText.h"
#include "internet/interpreters/URLVariables.h"
#include "internet/locators/XMLHistoricalPrices.h"
#include "internet/prices/SiteAskingScope.h"

#include <algorithm>
#include <optional>

namespace Korvel {

namespace {

// A window from a date close to today reaches back at least this far.
constexpr int shortestRecentWindowDays = 14;
// Every window reaches back this far before the date asked for, so that a day
// without trading (a weekend, a holiday, the two of them together: Easter
// Monday's last close is the Thursday's) finds the nearest earlier close on
// the same page, to carry forward to it.
constexpr int leadInDays = 7;
// An "up to" window for a date fewer days back than this ends today.
constexpr int recentDays = 5;
// The site writes the days of its rows "13-Dec-06".
constexpr int historyDateFormat = 5;
// A row this much newer than the one before it is an older row whose
// two-digit year was read a century late, not a page in another order.
constexpr long wrappedCenturyDays = 50 * 365;
// Bounds of the locator's maxEntries: one row at least, and never so many that
// the window's arithmetic could leave the calendar.
constexpr long fewestEntries = 1;
constexpr long mostEntries = 100000;

Date shifted(const Date& day, long days)
{
    Date moved(day);
    moved.addDays(int(days));
    return moved;
}

bool isWeekday(const Date& day)
{
    return !day.isWeekend();
}

// The weekdays from start to end, both included; 0 when end is before start.
long weekdaysBetween(const Date& start, const Date& end)
{
    if (end < start) return 0;
    const long days = end.daysSince(start) + 1;
    long weekdays = days / 7 * 5;
    Date day = shifted(start, days / 7 * 7);
    for (long rest = days % 7; rest > 0; --rest, day.addDays(1))
        if (isWeekday(day)) ++weekdays;
    return weekdays;
}

// The window's page as the questions name it.
String windowPage(const String& code, const KorvelInternet::HistoryWindow& window)
{
    return String(u"code\n") + code + u" between " + window.start.toString(6) + u" and " + window.end.toString(6);
}

String historyRetryQuestion(const String& code, const KorvelInternet::HistoryWindow& window)
{
    return String(u"There was a problem accessing the internet for ") + windowPage(code, window) +
           u". \nDo you want to retry?";
}

String historyParseQuestion(const String& code, const KorvelInternet::HistoryWindow& window)
{
    return String(u"There was a problem parsing the HTML data for ") + windowPage(code, window) +
           u".\nYou may need an update to support new internet data,\nDo you want to retry?";
}

String historyStatusText(const String& code, const Date& date, bool upTo)
{
    return String(u"updating historical price for ") + code + u" for days " + (upTo ? u"up to " : u"from ") +
           date.toString(6);
}

// Stores the record under the day; answers whether the day held another.
bool storeRecord(PriceRecords& records, const Date& day, const PriceRecord& record)
{
    const auto held = records.find(day);
    if (held != records.end() && held->second == record) return false;
    records.insert_or_assign(day, record);
    return true;
}

} // namespace

double KorvelInternet::historicalPrice(const String& code, const Date& date, bool upTo)
{
    requireMainMutex("KorvelInternet::historicalPrice");
    for (;;) {
        const CacheEntry& entry = loadCache(code);
        auto cached = entry.records.find(date);
        if (cached != entry.records.end()) return cached->second.close;
        if (entry.isBad)
            throw Exception(String(u"KorvelInternet::historicalPrice - code does not exist(cached): ") + code);
        if (!isOnline()) throw HTTPException(String(u"KorvelInternet::historicalPrice - internet offline."), 0);

        const bool quiet = quietMode();
        const HistoryWindow window = historyWindow(date, upTo);
        // Asked today in vain, however the site answered or failed to: a
        // close that cannot be had until the user's refresh asks again, or
        // one a page read today does not list.
        if (askedToday(code, window) || listedWithoutTheDay(code, date)) throw noCachedPrice(code, date);
        throwIfGivenUp(code, "KorvelInternet::historicalPrice");
        // Outside a wait the user sees, the updater brings the close.
        if (!siteMayBeAsked()) {
            updater.fetchHistoryLater(code, date, upTo);
            throw PricePendingException(String(u"KorvelInternet::historicalPrice - price being fetched for ") + code +
                                        u" at " + date.toString(6));
        }
        // A wait needs every close it reads: one whose page the updater is
        // fetching now is waited for, never asked a second time, then read as
        // the page left it. A page only queued is asked here; the updater
        // finds its day held then, and announces it to the views that wait.
        if (updater.awaitsHistoryPage(code, window.start, window.end)) {
            updater.awaitHistoryPage(code, window.start, window.end);
            continue;
        }
        PriceRecords fetched;
        std::optional<BusyCursor> busy;
        if (!quiet) {
            UserInteraction::current().setStatusText(historyStatusText(code, date, upTo));
            busy.emplace();
        }
        try {
            fetchHistoryReleasingMutex(code, window, fetched);
            pageCameInWait(quiet);
        } catch (const HTTPException& e) {
            busy.reset();
            if (!retriesWindow(code, window, e, quiet)) throw;
            continue;
        } catch (const HTMLException& e) {
            busy.reset();
            if (!retriesWindow(code, window, e, quiet)) throw;
            continue;
        }
        mergeHistory(code, fetched, window);
        if (!isCached(code, date)) {
            noteListedWithoutTheDay(code, window);
            throw noCachedPrice(code, date);
        }
        return getCachedPrice(code, date, 0);
    }
}

// A page the site did not give (an error status, a redirect that led
// nowhere, a time-out) fails the code alone: its question names the page.
bool KorvelInternet::retriesWindow(const String& code, const HistoryWindow& window, const Exception& failure,
                                   bool quiet)
{
    const RequestFailure read = failureInWait(failure, quiet);
    String question;
    switch (read) {
    case RequestFailure::SiteNotReached: question = historyRetryQuestion(code, window); break;
    case RequestFailure::PageUnreadable: question = historyParseQuestion(code, window); break;
    case RequestFailure::TimedOut:
    case RequestFailure::PageRefused:
        question = pageNotGivenQuestion(read, String(u"the page of ") + windowPage(code, window));
        break;
    }
    if (userRetries(code, quiet, read, question)) return true;
    noteFailedWindow(code, window);
    return false;
}

KorvelInternet::HistoryWindow KorvelInternet::historyWindow(const Date& date, bool upTo) const
{
    const long maxEntries = std::clamp(m_activeHistoricalPrices->maxEntries().toLong(), fewestEntries, mostEntries);
    const long spanDays = maxEntries * 7 / 5;
    const Date today;
    HistoryWindow window{shifted(date, -spanDays), date};
    if (upTo) {
        // A day of the last few asks for today's window, the one the updater's
        // recent history asks for too, whole: a window reaching today that
        // started later than span days before its end would leave days
        // between it and the window a reader asks for next (the day before
        // its start, or a day a few months back) that no page ever lists.
        // The page's own size is kept below, by the days off the start.
        if (today.daysSince(date) < recentDays) window = {shifted(today, -spanDays), today};
    } else {
        window = {date, shifted(date, spanDays)};
        if (window.end > today) {
            window.end = today;
            if (window.end.daysSince(window.start) < shortestRecentWindowDays)
                window.start = shifted(window.end, -shortestRecentWindowDays);
        }
    }
    const Date leadIn = shifted(date, -leadInDays);
    if (leadIn < window.start) window.start = leadIn;
    // Days come off the side away from the date asked for, then off its lead-in,
    // so the date stays inside with as many of the days before it as fit.
    const auto overfull = [&] { return weekdaysBetween(window.start, window.end) > maxEntries; };
    while (overfull() && window.start < std::min(leadIn, window.end)) window.start.addDays(1);
    while (overfull() && window.end > std::max(date, window.start)) window.end.addDays(-1);
    while (overfull() && window.start < std::min(date, window.end)) window.start.addDays(1);
    return window;
}

bool KorvelInternet::canFetchHistory(const String& code)
{
    requireMainMutex("KorvelInternet::canFetchHistory");
    return isOnline() && !loadCache(code).isBad;
}

bool KorvelInternet::askedToday(const String& code, const HistoryWindow& window)
{
    requireMainMutex("KorvelInternet::askedToday");
    return loadCache(code).unanswered.contains({window.start, window.end}, Date::systemToday());
}

bool KorvelInternet::historyFailedToday(const String& code, const Date& date, bool upTo)
{
    requireMainMutex("KorvelInternet::historyFailedToday");
    const HistoryWindow window = historyWindow(date, upTo);
    return loadCache(code).unanswered.failed({window.start, window.end}, Date::systemToday());
}

bool KorvelInternet::listedWithoutTheDay(const String& code, const Date& date)
{
    requireMainMutex("KorvelInternet::listedWithoutTheDay");
    CacheEntry& entry = loadCache(code);
    return !entry.records.contains(date) && entry.unanswered.listedWithout(date, Date::systemToday());
}

void KorvelInternet::noteListedWithoutTheDay(const String& code, const HistoryWindow& window)
{
    requireMainMutex("KorvelInternet::noteListedWithoutTheDay");
    loadCache(code).unanswered.addListedWithoutTheDay({window.start, window.end}, Date::systemToday());
}

// A request ended by the program's end says nothing about the site: the
// window is asked again at the next start.
void KorvelInternet::noteFailedWindow(const String& code, const HistoryWindow& window)
{
    if (RequestCancellation::allCancelled()) return;
    loadCache(code).unanswered.addFailed({window.start, window.end}, Date::systemToday());
}

void KorvelInternet::fetchHistory(const String& code, const HistoryWindow& window, PriceRecords& out) const
{
    fetchHistoricalPrices(code, window.start, window.end, m_activeHistoricalPrices, m_client.get(), out);
}

// The page reads only the locator and the client, which only the GUI thread
// replaces; the updater's thread may store its prices meanwhile.
void KorvelInternet::fetchHistoryReleasingMutex(const String& code, const HistoryWindow& window,
                                                PriceRecords& out) const
{
    MainMutex::FullRelease released(mainMutex());
    fetchHistory(code, window, out);
}

void KorvelInternet::noteHistoryInVain(const String& code, const HistoryWindow& window)
{
    requireMainMutex("KorvelInternet::noteHistoryInVain");
    noteFailedWindow(code, window);
}

// A page fetched again (the updater's recent days) mostly lists the days the
// cache holds already: only a day added or replaced by another record changes
// the entry, so that its file is written again only then.
void KorvelInternet::mergeHistory(const String& code, const PriceRecords& fetched, const HistoryWindow& window)
{
    requireMainMutex("KorvelInternet::mergeHistory");
    CacheEntry& entry = loadCache(code);
    // A page without a usable row of the window is a failed page, which
    // fetchHistoricalPrices does not hand on: none is taken for a window the
    // site lists no day of.
    if (fetched.empty()) {
        noteFailedWindow(code, window);
        return;
    }
    const Date& end = window.end;
    bool changed = false;
    for (const auto& day : fetched) changed = storeRecord(entry.records, day.first, day.second) || changed;
    double close = fetched.begin()->second.close;
    for (Date day = fetched.begin()->first; day <= end; day.addDays(1)) {
        auto found = entry.records.find(day);
        if (found != entry.records.end()) {
            close = found->second.close;
        } else {
            entry.records.insert_or_assign(day, PriceRecord(close, 0, 0, 0));
            changed = true;
        }
    }
    if (changed) entry.dirty = true;
}

void KorvelInternet::fetchHistoricalPrices(const String& code, const Date& start, const Date& end,
                                           const XMLHistoricalPrices* locator, HTTPClient* client, PriceRecords& out)
{
    if (!locator)
        throw HTMLException(String(u"KorvelInternet::fetchHistoricalPrices - no historical prices locator"));
    // Months count from 0 on the site.
    const URLVariables variables(code, true, true, String::fromLong(start.day()), String::fromLong(start.month() - 1),
                                 String::fromLong(start.year()), String::fromLong(end.day()),
                                 String::fromLong(end.month() - 1), String::fromLong(end.year()));
    const std::unique_ptr<HTMLTag> page =
        fetchPage(locator->urlLocator(), variables, client, "KorvelInternet::fetchHistoricalPrices");
    HTMLTable table(locator->tableLocator());
    table.fillFrom(page.get());
    const unsigned dateColumn = table.columnByType(ColumnDate);
    const unsigned highColumn = table.columnByType(ColumnHigh);
    const unsigned lowColumn = table.columnByType(ColumnLow);
    const unsigned volumeColumn = table.columnByType(ColumnVolume);
    const unsigned closeColumn = table.columnByType(ColumnClose);
    // The page lists its days newest first. A row not older than the row
    // before it is a day listed twice, or one whose two-digit year wrapped a
    // century forward ("15-Dec-26" of 1926 read as this year's): the first
    // row of a day stands. A row newer than the one before it by less than
    // that is a page in another order, which cannot be read as the site's.
    // A row whose date names no day of the calendar ("31-Nov-26", "N/A",
    // "1-Dec-26x") is no row: read as the numbers it starts with, it would
    // be another day's close. The rest of the page is read; a page left with
    // no usable row of the window is one that could not be read.
    std::optional<Date> oldestRead;
    bool anyKept = false;
    for (unsigned row = 0; row < table.numRows(); ++row) {
        const String dateText = table.cellValue(row, dateColumn);
        const String closeText = table.cellValue(row, closeColumn);
        // Dividend rows and the header and footer rows have no close.
        if (dateText.empty() || closeText.empty()) continue;
        if (!Date::namesCalendarDay(dateText, historyDateFormat)) continue;
        const Date day(dateText, historyDateFormat);
        if (oldestRead && day > *oldestRead && day.daysSince(*oldestRead) < wrappedCenturyDays)
            throw HTMLException(String(u"KorvelInternet::fetchHistoricalPrices - rows not newest first for ") + code);
        if (oldestRead && day >= *oldestRead) continue;
        oldestRead = day;
        const std::optional<double> close = PriceText::read(closeText);
        // Only the days of the window asked for are kept.
        if (day < start || day > end || !close) continue;
        const PriceRecord record(*close, table.cellValue(row, highColumn).toDouble(),
                                 table.cellValue(row, lowColumn).toDouble(),
                                 std::int32_t(table.cellValue(row, volumeColumn).toLong()));
        out.insert_or_assign(day, record);
        anyKept = true;
    }
    if (!anyKept)
        throw HTMLException(String(u"KorvelInternet::fetchHistoricalPrices - no usable row between ") +
                            start.toString(0) + u" and " + end.toString(0) + u" for " + code);
}

} // namespace Korvel
