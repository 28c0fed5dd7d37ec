#pragma once

// A portfolio "Main" with its bookkeeping object, for the tests of purchases,
// sales, cash events, corrections and deletions. The current date is fixed at
// 30/6/2006 through the view date, and the daily records hold every day from
// 1/1/2006 to 31/7/2006, so that each test can see from which day an
// operation erased them.
#include "DaysOf2006.h"

#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/Decimal.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "support/RecordingUserInteraction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Korvel::Test {

class PortfolioBook : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // The parcels of the code, in recorded order, one text each:
    // "BuyDate NumHeld @ BuyPrice + Brokerage", with " [Comment]" and " split StartDate xFactor" when present.
    std::vector<std::string> lots(const String& code) const;
    // The sold parcels of the code, in recorded order:
    // "BuyDate..SellDate NumHeld @ BuyPrice + BuyBrokerage sold @ SellPrice - SellBrokerage", splits as for lots.
    std::vector<std::string> sales(const String& code) const;
    // Every cash event in recorded order: "Date Type Value Description".
    std::vector<std::string> cash() const;
    // The cash reserve, exactly: credits, interest and deposits less debits and withdrawals.
    Decimal cashBalance() const;

    // The code's holding, its first parcel and its first sold parcel; each
    // throws when there is none, which fails the test.
    XMLHeldShare* holding(const String& code);
    XMLBuyEvent* firstLot(const String& code);
    XMLSellEvent* firstSale(const String& code);
    // Removes every holding, sale, cash event and dividend, for the next row of a table
    // of cases run in one test; the daily records stay.
    void emptyPortfolio();

    // The first day, from 1/1/2006 on, that has no daily record any more; "none" when none was erased.
    std::string erasedFrom() const;
    // The daily records erased, the save requests counted and what was shown
    // recorded so far are forgotten: what follows is the operation under test.
    void startWatching();

    // A parcel as a purchase records it, without its debit.
    XMLBuyEvent* parcel(const String& code, const Date& bought, double number, double price, double brokerage,
                        const String& comment = String());
    // The cash event of a purchase, as buyShares records it.
    XMLCashEvent* purchaseDebit(const String& code, const Date& bought, double number, double price,
                                double brokerage);
    XMLCashEvent* cashEvent(const Date& date, double value, long type, const String& description);
    XMLDividendEvent* dividend(const String& code, const Date& received, double number, double rate,
                               double drpShares, double drpRate);

    // What the user is asked and how many saves were requested since startWatching.
    int saves() const { return ui.saves; }

    RecordingUserInteraction ui;
    XMLPortfolios root;
    XMLSharePortfolio* portfolio = nullptr;
    std::unique_ptr<SharePortfolioUser> user;
    static const Date firstRecordedDay; // 1/1/2006
    static const Date lastRecordedDay;  // 31/7/2006
    static const Date today;            // 30/6/2006
};

// A PortfolioBook run once for each row of a table of cases.
template <class Row>
class PortfolioBookTable : public PortfolioBook, public ::testing::WithParamInterface<Row>
{
};

} // namespace Korvel::Test
