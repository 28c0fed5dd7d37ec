#include "app/ProgramServices.h"

#include "app/KorvelWindow.h"
#include "dialogs/DialogServices.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Exception.h"
#include "foundation/QuietMode.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tables/indicators/PriceHistory.h"

#include <optional>
#include <vector>

namespace Korvel {

namespace {

// The indicator cells' price history, from the price cache: weekdays only,
// since the cache carries each close over the weekend. Weekly figures read
// across a day the cache lacks would close a week on the wrong day, so the
// stretch is read whole or not at all: its latest missing weekday is asked
// for as any cell asks for a close (on its way to the updater, whose answer
// refills the row), and until every day has come the history is not known.
// A day the site does not list (before the code's first) is no hole: the
// history begins after it.
class CachedPriceHistory : public PriceHistorySource
{
public:
    PriceHistory pricesBetween(const String& code, const Date& first, const Date& last) const override
    {
        if (!KorvelInternet::hasInstance()) return {};
        KorvelInternet& service = *KorvelInternet::Instance();
        for (;;) {
            const std::vector<PriceRecords::value_type> held = service.cachedRecordsBetween(code, first, last);
            const std::optional<Date> missing = latestMissingWeekday(held, first, last);
            if (!missing) return weekdaysAfter(held, first);
            switch (askFor(service, code, *missing)) {
            case Asked::Had: continue;
            case Asked::NotKnown: return {};
            case Asked::NoneListed: {
                Date after(*missing);
                after.addDays(1);
                return weekdaysAfter(held, after);
            }
            }
        }
    }

private:
    enum class Asked
    {
        Had,        // fetched now, in a wait that lets the site be asked
        NotKnown,   // on its way, failed, offline or delisted: it may come later
        NoneListed, // the site lists other days, but not this one
    };

    // The window up to the day first, which meets the days held after it;
    // where that gave nothing today, the window from the day, which reaches
    // those days, tells whether the site lists the day at all.
    static Asked askFor(KorvelInternet& service, const String& code, const Date& day)
    {
        if (const std::optional<Asked> upTo = ask(service, code, day, true)) return *upTo;
        if (const std::optional<Asked> from = ask(service, code, day, false)) return *from;
        return Asked::NotKnown;
    }

    // None when the window was asked for today in vain (failed, or read
    // without the day), so that another window may tell more.
    static std::optional<Asked> ask(KorvelInternet& service, const String& code, const Date& day, bool upTo)
    {
        try {
            const QuietModeGuard quiet;
            service.historicalPrice(code, day, upTo);
            return service.isCached(code, day) ? Asked::Had : Asked::NotKnown;
        } catch (const PriceNotKnownException&) {
            return Asked::NotKnown;
        } catch (const Exception&) {
            // Only a page that listed other days of a window holding the day
            // says the site has no close of it; a code offline or delisted
            // may have it once it can be asked again.
            if (service.listedWithoutTheDay(code, day)) return Asked::NoneListed;
            if (service.isBad(code) || !service.isOnline()) return Asked::NotKnown;
            return std::nullopt;
        }
    }

    static std::optional<Date> latestMissingWeekday(const std::vector<PriceRecords::value_type>& held,
                                                    const Date& first, const Date& last)
    {
        auto record = held.rbegin();
        for (Date day = last; day >= first; day.addDays(-1)) {
            while (record != held.rend() && record->first > day) ++record;
            if (day.isWeekend()) continue;
            if (record == held.rend() || record->first != day) return day;
        }
        return std::nullopt;
    }

    static PriceHistory weekdaysAfter(const std::vector<PriceRecords::value_type>& held, const Date& from)
    {
        PriceHistory days;
        for (const auto& [day, record] : held)
            if (day >= from && !day.isWeekend()) days.push_back(PriceDay{day, record.close, record.high, record.low});
        return days;
    }
};

CachedPriceHistory cachedPriceHistory;

// The views, the wizard and the options dialog each bring a portfolio's daily
// records up to date before they read them; all of them do it this one way.
void refreshCapitalRecords(SharePortfolioUser& portfolio)
{
    portfolio.refreshCapitalRecords();
}

void installOptionsCommands()
{
    OptionsDialog::Commands& commands = OptionsDialog::commands;
    commands.clearPriceCache = [] { KorvelInternet::Instance()->clearCache(); };
    commands.delistedCodes = [] {
        std::vector<String> codes;
        const auto delisted = KorvelInternet::Instance()->badCodes();
        for (const StockSearchResult& result : *delisted) codes.push_back(result.code);
        return codes;
    };
    commands.markCodeGood = [](const String& code) { KorvelInternet::Instance()->markGood(code); };
    commands.refreshCapitalRecords = refreshCapitalRecords;
}

} // namespace

void installProgramServices()
{
    DialogServices::installProgramServices(ProgramIcons::lent(&ProgramIcons::search), ProgramIcons::lent(&ProgramIcons::side));
    DialogServices::installed().refreshCapitalRecords = refreshCapitalRecords;
    installOptionsCommands();
    CapitalRecordsRefresh::install(refreshCapitalRecords);
    PriceHistorySource::install(&cachedPriceHistory);
}

void removeProgramServices()
{
    if (PriceHistorySource::installed() == &cachedPriceHistory) PriceHistorySource::install(nullptr);
    CapitalRecordsRefresh::install(nullptr);
    DialogServices::installed() = DialogServices();
    OptionsDialog::commands = OptionsDialog::Commands();
}

} // namespace Korvel
