#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

#include <fx.h>

#include <functional>

namespace Korvel {

class SharePortfolioUser;

// What the dialogs take from parts of the program built apart from them: the
// price service's stock search and prices, the bookkeeping of dividends, the
// daily capital records, and the pictures the application window makes. The program fills these in once, when the window and the price
// service exist. A step whose work is missing fails with an Exception that
// names it ("BuySharesPanel::onSearchCode - the stock search is not
// available"), which each dialog handles as it handles any failure of that
// step; a missing picture is simply not shown.
struct DialogServices
{
    // Runs the stock search over owner for the text: share codes, or index
    // codes when share is false, of all markets. True when the user confirmed:
    // code and description (the name, " in " and the market) then hold the
    // chosen row, or are both empty when nothing was found. A search that
    // cannot be made throws, and nothing is shown.
    std::function<bool(FX::FXWindow* owner, const String& text, bool share, String& code, String& description)>
        searchStockCode;
    // The latest price of a code; asks the user to retry when the internet
    // fails, then throws.
    std::function<double(const String& code)> currentPrice;
    // The price the portfolio values the code at on Date(): its latest price,
    // or its close on the view date while one is set.
    std::function<double(SharePortfolioUser& portfolio, const String& code)> sharePrice;
    // Records a dividend in the portfolio: its cash credit, or the parcel of
    // the reinvested shares (the portfolio's receiveDividend).
    std::function<void(SharePortfolioUser& portfolio, const String& code, const Date& date, double number,
                       double rate, long percentFranked, double drpShares, double drpRate,
                       const String& foreignDividend, double withholdingTax)>
        receiveDividend;
    // Builds the portfolio's missing daily capital records up to Date(), from
    // its records and historical prices.
    std::function<void(SharePortfolioUser& portfolio)> refreshCapitalRecords;
    // The magnifier of the search and date buttons.
    FX::FXIcon* searchIcon = nullptr;
    // The tall picture beside the About dialog's texts.
    FX::FXImage* sideImage = nullptr;

    // The services in force for the whole process; GUI thread only.
    static DialogServices& installed();

    // Puts the program's own services in force: the stock search dialog, the
    // price service's current prices (the updater's when it has one), the
    // portfolio's valuation prices and dividends, and the window's pictures.
    // The daily-record refresh is left as it is.
    static void installProgramServices(FX::FXIcon* searchIcon, FX::FXImage* sideImage);

    // The work, or an Exception "<where> - <what> not available" when there is none.
    template <class Work>
    static const Work& required(const Work& work, const char* where, const char* what)
    {
        if (!work) throwMissing(where, what);
        return work;
    }

private:
    [[noreturn]] static void throwMissing(const char* where, const char* what);
};

} // namespace Korvel
