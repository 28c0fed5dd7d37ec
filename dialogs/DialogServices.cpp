/*
 * Holds the one table of services through which the dialogs reach the stock search, the prices,
 * the dividends and the pictures. installProgramServices fills that table with small functions
 * that forward to the real classes, and installed hands it out to the dialogs.
 */
#include "dialogs/DialogServices.h"

#include "dialogs/StockSearchDialog.h"
#include "foundation/Exception.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/SharePortfolioUser.h"

#include <string>

namespace Korvel {

DialogServices& DialogServices::installed()
{
    static DialogServices services;
    return services;
}

void DialogServices::installProgramServices(FX::FXIcon* searchIcon, FX::FXImage* sideImage)
{
    DialogServices& services = installed();
    services.searchStockCode = [](FX::FXWindow* owner, const String& text, bool share, String& code,
                                  String& description) {
        // Any result other than 1 returns before code and description are written, so a cancelled
        // search leaves the caller's strings as they were.
        StockSearchDialog search(owner, text, share, false);
        if (search.execute(FX::PLACEMENT_CURSOR) != 1) return false;
        code = String(search.code.text());
        description = String(search.description.text());
        return true;
    };
    // The forms' price lookups are the user's own requests, whose wait the
    // form shows: they may ask the site for a price not held.
    services.currentPrice = [](const String& code) {
        // The scope is a named local so that it lasts until the price has been fetched; an unnamed
        // temporary would end at its own semicolon.
        const SiteAskingScope askingSite;
        return KorvelInternet::Instance()->currentPrice(code, true, false);
    };
    services.sharePrice = [](SharePortfolioUser& portfolio, const String& code) {
        const SiteAskingScope askingSite;
        return portfolio.sharePriceFor(code, Date(), true);
    };
    services.receiveDividend = [](SharePortfolioUser& portfolio, const String& code, const Date& date, double number,
                                  double rate, long percentFranked, double drpShares, double drpRate,
                                  const String& foreignDividend, double withholdingTax) {
        portfolio.receiveDividend(code, date, number, rate, percentFranked, drpShares, drpRate, foreignDividend,
                                  withholdingTax);
    };
    services.searchIcon = searchIcon;
    services.sideImage = sideImage;
}

void DialogServices::throwMissing(const char* where, const char* what)
{
    // The word "is" or "are" has to come with what: "the stock search is" becomes "the stock
    // search is not available".
    throw Exception(String(std::string(where) + " - " + what + " not available"));
}

} // namespace Korvel
