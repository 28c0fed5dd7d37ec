#include "app/ProgramServices.h"

#include "app/KorvelWindow.h"
#include "dialogs/DialogServices.h"
#include "dialogs/OptionsDialog.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tables/indicators/PriceHistory.h"

namespace Korvel {

namespace {

// The indicator cells' price history, straight from the price cache: weekdays
// only, since the cache carries each close over the weekend.
class CachedPriceHistory : public PriceHistorySource
{
public:
    PriceHistory pricesBetween(const String& code, const Date& first, const Date& last) const override
    {
        PriceHistory days;
        if (!KorvelInternet::hasInstance()) return days;
        for (const auto& [day, record] : KorvelInternet::Instance()->cachedRecordsBetween(code, first, last)) {
            if (!day.isWeekend()) days.push_back(PriceDay{day, record.close, record.high, record.low});
        }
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
