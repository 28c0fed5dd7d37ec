// Building the missing days of the record from the portfolio records.
#include "records/capital/SharePortfolioCapitalRecordUser.h"

#include "foundation/Exception.h"
#include "foundation/QuietMode.h"
#include "foundation/ScopedFlag.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/capital/CapitalDaySources.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"

#include <optional>
#include <vector>

namespace Korvel {

using namespace PortfolioRules;

namespace {

// Up to this many days after the first missing one are built without a progress display.
constexpr unsigned daysBuiltWithoutProgress = 14;
// The progress display advances once a month of days.
constexpr unsigned daysPerProgressStep = 30;

// A line in the progress log for each code whose price of the day must be
// fetched, which is what makes a long run slow.
void logMissingPrice(const String& code, const Date& day, ProgressReporter& progress)
{
    bool cached = false;
    try {
        cached = KorvelInternet::Instance()->isCached(code, day);
    } catch (const Exception&) {
        // No price service: the price will come from the portfolio's own trades.
    }
    if (!cached) progress.increment(0, String(u"Retrieving historical prices for ") + code);
}

String monthStepText(const Date& day)
{
    return String(u"updating capital record for month ") + Date::monthName(day.month()) + u"," +
           String::fromLong(day.year());
}

Date nextDay(const Date& day)
{
    return Date(day.julianDay() + 1);
}

// The split check of a day compares its close with the day before's, which
// it asks for only once the day's own has come: asked now, both come with
// one turn of the price updater.
void askDayBefore(const SharePortfolioUser& portfolio, const String& code, const Date& day)
{
    try {
        portfolio.sharePriceFor(code, Date(day.julianDay() - 1), false);
    } catch (const Exception&) {
        // Pending too, or none to be had: the build asks again when it comes there.
    }
}

} // namespace

void SharePortfolioCapitalRecordUser::updateDayCaps(SharePortfolioUser* portfolio)
{
    if (m_updating || quietMode()) return;
    // Marks a run of updateDayCaps for its lifetime.
    const ScopedFlag mark(m_updating);
    // Only a build within the start-up's or a command's own wait may ask the
    // site (SiteAskingScope), and the price service asks it for no close
    // already on its way to the price updater.
    const bool waitsOnSite = siteMayBeAsked() && m_closesAwaited.empty();
    m_closesAwaited.clear();
    m_firstDayAwaited.reset();
    watchPrices();
    removeDaysAfterToday();
    removeDaysBeforeFirstEvent(*portfolio);
    removeDaysWhoseClosesCame();
    const Date today;
    if (hasDayCapFor(today)) return;
    const Date start = nextDayNeeded(portfolio);
    if (start > today) return;
    const unsigned days = today.julianDay() - start.julianDay();
    // The progress display is the wait on the site. A build from the prices
    // held is quick (a year of fifty codes in some 30 ms), and one that stops
    // at once at a day whose closes are on their way would flash a dialog at
    // every refresh of the views and at every close that comes.
    if (days <= daysBuiltWithoutProgress || !waitsOnSite) {
        buildDayCaps(portfolio, nullptr);
    } else {
        UserInteraction::current().runWithProgress(
            String(u"Updating daily capital records for ") + m_portfolioName,
            String(u"Updating daily capital records from portfolio records      "), days / daysPerProgressStep,
            [this, portfolio](ProgressReporter& progress) { buildDayCaps(portfolio, &progress); });
    }
    m_dirty = true;
    watchPrices(); // the valuation may have made the price service
}

// A run under a clock set ahead (a wrong system clock, another system of a
// dual-boot machine) built days that have not come yet; they would stand in
// every figure read from the days. They go, and are built when they come.
void SharePortfolioCapitalRecordUser::removeDaysAfterToday()
{
    const Date tomorrow = nextDay(Date::systemToday());
    if (!m_dayCaps.empty() && m_dayCaps.rbegin()->first >= tomorrow) removeDayCapsFrom(tomorrow);
}

// A run under a clock set back built days before the portfolio's first
// event, all at nothing, and the build would go on from them; they go too.
void SharePortfolioCapitalRecordUser::removeDaysBeforeFirstEvent(const SharePortfolioUser& portfolio)
{
    const std::optional<Date> first = portfolio.firstEventDate();
    if (!first || m_dayCaps.empty() || !(m_dayCaps.begin()->first < *first)) return;
    m_dirty = true;
    if (!(m_dayCaps.rbegin()->first < *first)) {
        while (m_dayCaps.begin()->first < *first) removeDayCap(m_dayCaps.begin()->first);
        return;
    }
    clearDayCaps();
}

void SharePortfolioCapitalRecordUser::removeDaysWhoseClosesCame()
{
    if (!m_buildAgainFrom) return;
    const Date from = *m_buildAgainFrom;
    m_buildAgainFrom.reset();
    removeDayCapsFrom(from);
}

void SharePortfolioCapitalRecordUser::historyArrived(const String& code)
{
    const auto days = m_standInDays.find(code);
    if (days != m_standInDays.end()) buildStandInsAgain(code, days->second, false);
}

bool SharePortfolioCapitalRecordUser::askFailedClosesAgain()
{
    if (!KorvelInternet::hasInstance()) return false;
    for (const auto& days : m_standInDays) buildStandInsAgain(days.first, days.second, true);
    return buildsDaysAgain();
}

// Days after the first one built again are built again with it, and a close
// they lack then goes to the price updater as any close a build lacks: only
// the days before it are asked for here, one day of each history window, so
// that a code the site refuses costs one request a window. A day whose
// trade is now the price for good (a delisted code, a page that lists the
// window without the day) is built again too: it no longer stands in.
void SharePortfolioCapitalRecordUser::buildStandInsAgain(const String& code, const std::set<Date>& days,
                                                         bool askUpdater)
{
    KorvelInternet* service = KorvelInternet::Instance();
    const bool ask = askUpdater && service->canFetchHistory(code);
    std::optional<KorvelInternet::HistoryWindow> asked;
    for (const Date& day : days) {
        if (m_buildAgainFrom && !(day < *m_buildAgainFrom)) return;
        if (service->isCached(code, day) || SharePortfolioUser::tradeIsPriceForGood(code, day)) {
            m_buildAgainFrom = day;
            m_closesAwaited.insert(code);
            return;
        }
        if (!ask || (asked && !(asked->end < day))) continue;
        service->updater.fetchHistoryLater(code, day, false);
        asked = service->historyWindow(day, false);
    }
}

bool SharePortfolioCapitalRecordUser::awaitsDay(const Date& date) const
{
    return awaitsCloses() && m_firstDayAwaited && !(date < *m_firstDayAwaited) && !hasDayCapFor(date);
}

Date SharePortfolioCapitalRecordUser::nextDayNeeded(const SharePortfolioUser* portfolio) const
{
    if (m_dayCaps.empty()) return portfolio->earliestEventDate();
    return nextDay(m_dayCaps.rbegin()->first);
}

std::optional<Date> SharePortfolioCapitalRecordUser::firstEventDate(const SharePortfolioUser& portfolio) const
{
    if (!m_firstEventKnown) {
        m_firstEvent = portfolio.findFirstEventDate();
        m_firstEventKnown = true;
    }
    return m_firstEvent;
}

void SharePortfolioCapitalRecordUser::buildDayCaps(SharePortfolioUser* portfolio, ProgressReporter* progress)
{
    const Date today;
    Date day = nextDayNeeded(portfolio);
    int month = day.month();
    // Months are shown once, however often a split answer sends the build back.
    Date furthest = day;
    std::optional<CapitalDaySources> sources(std::in_place, portfolio);
    const SharePortfolioUser::ValuationMemoryScope remember(*portfolio);
    while (day <= today) {
        removeDayCap(day);
        bool built = false;
        try {
            built = buildDayCap(day, *sources, progress);
        } catch (...) {
            // The next update starts again at the day that failed, or earlier
            // where a split answer of the day changed days before it.
            removeDayCap(day);
            removeDayCapsAskedFor();
            throw;
        }
        if (!built) {
            // A close on its way: the day is built when it has come, never
            // from a stand-in that the close would not give.
            removeDayCap(day);
            removeDayCapsAskedFor();
            m_firstDayAwaited = nextDayNeeded(portfolio);
            break;
        }
        m_dirty = true;
        day = nextDay(day);
        if (removeDayCapsAskedFor()) {
            // The days' parcels changed: they are read again from the first day erased.
            sources.emplace(portfolio);
            day = nextDayNeeded(portfolio);
            month = day.month();
        }
        // The days built so far are kept; the next update goes on from here.
        if (progress && progress->stopRequested()) return;
        if (day.month() == month) continue;
        month = day.month();
        if (!(furthest < day)) continue; // a month shown before the build went back
        furthest = day;
        if (progress) progress->increment(1, monthStepText(day));
    }
    if (progress) progress->finish();
}

// The day's cash, then each code held that day valued at the price of its
// split check, with the numbers of all its parcels. The check may record a
// split answer on the code's parcels, which the day's numbers then count.
// Where prices are held only, a close not held yet goes to the price
// updater; every code of the day is asked before the day is given up, so
// that all the closes it lacks are on their way at once. A close that
// cannot be had now, however it was not had, is valued at the portfolio's
// trade, as in a build that may ask the site; unless that trade is the
// price for good (SharePortfolioUser::tradeIsPriceForGood), the day says it
// stands in until it is built again with the close.
bool SharePortfolioCapitalRecordUser::buildDayCap(const Date& date, CapitalDaySources& sources,
                                                  ProgressReporter* progress)
{
    const CapitalDaySources::DayCash cash = sources.cashOn(date);
    XMLDayCap* dayCap = dayCapForCreate(date);
    writeNumber(dayCap->cashTotal(), cash.total, MoneyDecimals);
    if (!cash.injected.isZero())
        setOptionalTextIfGiven(dayCap, u"CashInjected", cash.injected.roundedTo(MoneyDecimals).text());

    struct CodeOfTheDay
    {
        unsigned codeIndex;
        SharePortfolioUser::DayPrice price;
        Decimal number;
    };
    std::vector<CodeOfTheDay> held;
    bool pending = false;
    SharePortfolioUser* portfolio = sources.portfolio();
    sources.advanceTo(date);
    for (unsigned codeIndex : sources.codesHeld()) {
        const String& code = sources.codes()[codeIndex];
        if (progress) logMissingPrice(code, date, *progress);
        const unsigned answersBefore = portfolio->splitAnswersRecorded();
        SharePortfolioUser::DayPrice price{0.0, false};
        try {
            price = portfolio->dayPriceWithSplitCheck(code, date);
        } catch (const PricePendingException&) {
            m_closesAwaited.insert(code);
            pending = true;
            askDayBefore(*portfolio, code, date);
            continue;
        }
        const bool answered = portfolio->splitAnswersRecorded() != answersBefore;
        held.push_back({codeIndex, price, sources.numberHeld(codeIndex, date, answered)});
    }
    if (pending) return false;
    for (const CodeOfTheDay& code : held)
        appendShareVal(date, dayCap, sources.codes()[code.codeIndex], code.number, code.price.price,
                       code.price.forFailedClose);
    return true;
}

void SharePortfolioCapitalRecordUser::appendShareVal(const Date& date, XMLDayCap* dayCap, const String& code,
                                                     const Decimal& number, double price, bool standsIn)
{
    XMLShareVal* shareVal = dayCap->addShareVal();
    shareVal->code()->setValue(code);
    writeNumber(shareVal->number(), number, NumberDecimals);
    shareVal->price()->setValue(String::fromDouble(price, PriceDecimals));
    if (!standsIn) return;
    shareVal->setStandsIn(true);
    m_standInDays[code].insert(date);
}

} // namespace Korvel
