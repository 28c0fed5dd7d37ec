// The portfolio's first event date, which every refresh of the daily records
// asks for: found once per load and kept until a change reaches it (an event
// recorded before it, the first event moved or removed). The current date is
// 30/6/2006; the daily records are built from the portfolio's own trades.
#include "DailyRecordsBook.h"
#include "DaysOf2006.h"
#include "OfflinePriceService.h"
#include "support/NamedCase.h"
#include "support/RecordsBuilders.h"

#include "foundation/MainMutex.h"
#include "records/CashEventType.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

std::string dayOrNone(const std::optional<Date>& date)
{
    return date ? date->toString(0).toUTF8() : "none";
}

// Deposits on 1/2 (the first event) and 1/3, purchases of ABC on 1/3 and DEF
// on 3/4, interest on 1/5; each with its cash.
void history(DailyRecordsBook& b)
{
    b.user->addCashCredit(feb1, 10000, CashEventType::Deposit, u"DEPOSIT");
    b.user->addCashCredit(mar1, 10000, CashEventType::Deposit, u"DEPOSIT");
    b.user->buyShares(u"ABC", mar1, 100, 2, 10, u"");
    b.user->buyShares(u"DEF", apr3, 50, 4, 10, u"");
    b.user->addCashCredit(may1, 5, CashEventType::Interest, u"INTEREST");
}

// The history with parcels of GHI bought before it: 10 on 15/1, as the first event.
void boughtFirst(DailyRecordsBook& b)
{
    history(b);
    b.user->buyShares(u"GHI", jan15, 10, 1, 0, u"");
}

// The same, the parcel sold whole on 10/5. Sales are at the purchase price:
// the days before a trade are valued at the nearest trade's price, so a trade
// at another price would change days that no change erases.
void soldFirst(DailyRecordsBook& b)
{
    boughtFirst(b);
    b.user->sellShares(u"GHI", may10, 10, 1, 0, true, u"");
}

// The history with a parcel of GHI recorded without its cash on 15/1, as the first event.
void stockFirst(DailyRecordsBook& b)
{
    history(b);
    b.user->addBuyEvent(u"GHI", jan15, 10, 1, 0, u"");
}

// The same, the parcel sold whole on 10/5.
void stockSoldFirst(DailyRecordsBook& b)
{
    stockFirst(b);
    b.user->sellShares(u"GHI", may10, 10, 1, 0, true, u"");
}

// The history with a dividend of ABC reinvested on 20/1, as the first event.
void reinvestedFirst(DailyRecordsBook& b)
{
    history(b);
    b.user->receiveDividend(u"ABC", jan20, 100, 0.1, 100, 5, 2, u"", 0);
}

XMLCashEvent* cashEvent(DailyRecordsBook& b, unsigned index)
{
    return b.portfolio->cashReserve()->cashEvent(index);
}

XMLBuyEvent* lot(DailyRecordsBook& b, const String& code)
{
    unsigned index = 0;
    return b.user->findHeldShare(code, index)->buyEvent(0);
}

XMLSellEvent* sale(DailyRecordsBook& b, const String& code)
{
    unsigned index = 0;
    return b.user->findSoldShare(code, index)->sellEvent(0);
}

XMLDividendEvent* firstDividendOf(DailyRecordsBook& b)
{
    return b.portfolio->dividends()->dividendEvent(0);
}

struct ChangeCase : NamedCase
{
    std::function<void(DailyRecordsBook&)> before;
    std::function<void(DailyRecordsBook&)> change;
    const char* firstAfter;
};

// The days valued at the portfolio's own trades: the price service is offline.
class FirstEventBook : public DailyRecordsBook
{
public:
    MainMutex::Lock lock{mainMutex()};
    OfflinePriceService prices{ui.productName()};
};

class FirstEvent : public FirstEventBook, public ::testing::WithParamInterface<ChangeCase>
{
};

} // namespace

// After each change the first event date the daily records keep is the one
// every event's date gives, and the days built on from it are those the next
// load builds from nothing.
TEST_P(FirstEvent, KeptDateIsTheOneEveryEventGivesAfterTheChange)
{
    const ChangeCase& c = GetParam();
    startPortfolio(jun30);
    c.before(*this);
    user->refreshCapitalRecords(); // finds the first event date and keeps it
    ASSERT_EQ(dayOrNone(user->firstEventDate()), dayOrNone(user->findFirstEventDate()));

    c.change(*this);
    EXPECT_EQ(dayOrNone(user->findFirstEventDate()), c.firstAfter);
    EXPECT_EQ(dayOrNone(user->firstEventDate()), c.firstAfter);
    user->refreshCapitalRecords();
    const std::vector<std::string> builtOn = dayTexts();

    // The next load, its daily records gone, builds them all again.
    const std::string file = record().path().toUTF8();
    user.reset();
    std::filesystem::remove(file);
    user = std::make_unique<SharePortfolioUser>(portfolio);
    user->refreshCapitalRecords();
    EXPECT_EQ(builtOn, dayTexts());
    EXPECT_TRUE(ui.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, FirstEvent,
    ::testing::Values(
        ChangeCase{"FirstEventOfAnEmptyPortfolio", [](DailyRecordsBook&) {},
                   [](DailyRecordsBook& b) { b.user->addCashCredit(mar1, 100, CashEventType::Deposit, u"DEPOSIT"); },
                   "1/3/2006"},
        ChangeCase{"DepositBeforeTheFirst", history,
                   [](DailyRecordsBook& b) { b.user->addCashCredit(jan10, 100, CashEventType::Deposit, u"DEPOSIT"); },
                   "10/1/2006"},
        ChangeCase{"PurchaseBeforeTheFirst", history,
                   [](DailyRecordsBook& b) { b.user->buyShares(u"GHI", jan15, 10, 1, 0, u""); }, "15/1/2006"},
        ChangeCase{"StartingStockBeforeTheFirst", history,
                   [](DailyRecordsBook& b) { b.user->addBuyEvent(u"GHI", jan15, 10, 1, 0, u""); }, "15/1/2006"},
        ChangeCase{"ReinvestedDividendBeforeTheFirst", history,
                   [](DailyRecordsBook& b) { b.user->receiveDividend(u"ABC", jan20, 100, 0.1, 100, 5, 2, u"", 0); },
                   "20/1/2006"},
        ChangeCase{"InterestOnTheFirstDay", history,
                   [](DailyRecordsBook& b) { b.user->addCashCredit(feb1, 1, CashEventType::Interest, u"INTEREST"); },
                   "1/2/2006"},
        ChangeCase{"WithdrawalAfterTheFirst", history,
                   [](DailyRecordsBook& b) {
                       b.user->addCashDebit(jun1, 100, CashEventType::Withdrawal, u"WITHDRAWAL");
                   },
                   "1/2/2006"},
        ChangeCase{"CashDividendAfterTheFirst", history,
                   [](DailyRecordsBook& b) { b.user->receiveDividend(u"ABC", may15, 100, 0.1, 100, 0, 0, u"", 0); },
                   "1/2/2006"},
        // The parcel moves to the sales with its BuyDate: still the first.
        ChangeCase{"SaleOfTheFirstParcelWhole", boughtFirst,
                   [](DailyRecordsBook& b) { b.user->sellShares(u"GHI", may10, 10, 1, 0, true, u""); }, "15/1/2006"},
        ChangeCase{"SaleOfPartOfTheFirstParcel", boughtFirst,
                   [](DailyRecordsBook& b) { b.user->sellShares(u"GHI", may10, 4, 1, 0, true, u""); }, "15/1/2006"},
        ChangeCase{"SplitAnsweredOnTheFirstParcel", boughtFirst,
                   [](DailyRecordsBook& b) {
                       b.user->applySplit(u"GHI", may1, 2, false);
                       b.record().removeDayCapsFrom(may1);
                   },
                   "15/1/2006"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Edited, FirstEvent,
    ::testing::Values(
        ChangeCase{"FirstCashEventToALaterDay", history,
                   [](DailyRecordsBook& b) { b.user->editCashEvent(cashEvent(b, 0), feb1, jun10, 10000, u"DEPOSIT"); },
                   "1/3/2006"},
        ChangeCase{"CashEventToBeforeTheFirst", history,
                   [](DailyRecordsBook& b) { b.user->editCashEvent(cashEvent(b, 4), may1, jan3, 5, u"INTEREST"); },
                   "3/1/2006"},
        ChangeCase{"FirstPurchaseToALaterDay", boughtFirst,
                   [](DailyRecordsBook& b) { b.user->editBuyEvent(lot(b, u"GHI"), 10, 1, 0, u"", jun1, 10, jan15); },
                   "1/2/2006"},
        ChangeCase{"PurchaseToBeforeTheFirst", history,
                   [](DailyRecordsBook& b) { b.user->editBuyEvent(lot(b, u"DEF"), 50, 4, 10, u"", jan3, 210, apr3); },
                   "3/1/2006"},
        ChangeCase{"FirstSaleBoughtLater", soldFirst,
                   [](DailyRecordsBook& b) {
                       b.user->editSellEvent(sale(b, u"GHI"), 10, 1, 1, 0, 0, u"", mar15, may10, 10, jan15, 10, may10);
                   },
                   "1/2/2006"},
        ChangeCase{"SaleBoughtBeforeTheFirst", soldFirst,
                   [](DailyRecordsBook& b) {
                       b.user->editSellEvent(sale(b, u"GHI"), 10, 1, 1, 0, 0, u"", jan3, may10, 10, jan15, 10, may10);
                   },
                   "3/1/2006"},
        ChangeCase{"FirstReinvestedDividendToALaterDay", reinvestedFirst,
                   [](DailyRecordsBook& b) {
                       b.user->editDividend(firstDividendOf(b), 100, 0.1, 100, jun10, 5, 2, u"", 0, 0, 5, 2, jan20);
                   },
                   "1/2/2006"},
        ChangeCase{"CashDividendReinvestedBeforeTheFirst",
                   [](DailyRecordsBook& b) {
                       history(b);
                       b.user->receiveDividend(u"ABC", may15, 100, 0.1, 100, 0, 0, u"", 0);
                   },
                   [](DailyRecordsBook& b) {
                       b.user->editDividend(firstDividendOf(b), 100, 0.1, 100, jan20, 5, 2, u"", 0, 10, 0, 0, may15);
                   },
                   "20/1/2006"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Removed, FirstEvent,
    ::testing::Values(
        ChangeCase{"TheOnlyEvent",
                   [](DailyRecordsBook& b) { b.user->addCashCredit(mar1, 100, CashEventType::Deposit, u"DEPOSIT"); },
                   [](DailyRecordsBook& b) { b.user->deleteCashEvent(cashEvent(b, 0)); }, "none"},
        ChangeCase{"FirstCashEvent", history,
                   [](DailyRecordsBook& b) { b.user->deleteCashEvent(cashEvent(b, 0)); }, "1/3/2006"},
        ChangeCase{"CashEventAfterTheFirst", history,
                   [](DailyRecordsBook& b) { b.user->deleteCashEvent(cashEvent(b, 4)); }, "1/2/2006"},
        ChangeCase{"FirstPurchase", boughtFirst,
                   [](DailyRecordsBook& b) { b.user->deleteBuyEvent(u"GHI", jan15, 10); }, "1/2/2006"},
        ChangeCase{"FirstPurchaseByItsParcel", boughtFirst,
                   [](DailyRecordsBook& b) { b.user->deleteBuyEvent(lot(b, u"GHI")); }, "1/2/2006"},
        ChangeCase{"HoldingOfTheFirstParcel", stockFirst,
                   [](DailyRecordsBook& b) { b.user->removeHeldShare(u"GHI"); }, "1/2/2006"},
        ChangeCase{"FirstSale", soldFirst,
                   [](DailyRecordsBook& b) { b.user->deleteSellEvent(u"GHI", may10, 10); }, "1/2/2006"},
        ChangeCase{"SalesOfTheFirstParcel", stockSoldFirst,
                   [](DailyRecordsBook& b) { b.user->removeSoldShare(u"GHI"); }, "1/2/2006"},
        ChangeCase{"FirstReinvestedDividend", reinvestedFirst,
                   [](DailyRecordsBook& b) { b.user->deleteDividend(firstDividendOf(b)); }, "1/2/2006"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Replaced, FirstEvent,
    ::testing::Values(
        // As the start-up wizard takes an entry back: the portfolio as it
        // was before it, the days erased from the entry's day.
        ChangeCase{"EntryBeforeTheFirstTakenBack", history,
                   [](DailyRecordsBook& b) {
                       XMLSharePortfolio before;
                       static_cast<XMLElement&>(before) = *b.portfolio;
                       b.user->addCashCredit(jan10, 100, CashEventType::Deposit, u"DEPOSIT");
                       ASSERT_EQ(dayOrNone(b.user->firstEventDate()), "10/1/2006");
                       static_cast<XMLElement&>(*b.portfolio) = before;
                       b.record().removeDayCapsFrom(jan10);
                   },
                   "1/2/2006"},
        // As an import over a portfolio of the same name: the copy takes the
        // portfolio's place with bookkeeping of its own, its days erased whole.
        ChangeCase{"ImportedOver", history,
                   [](DailyRecordsBook& b) {
                       XMLPortfolios other;
                       XMLSharePortfolio* source = addPortfolio(other, u"Main");
                       addCash(source, jan3, 50, CashEventType::Deposit, u"DEPOSIT");
                       addParcel(source, u"ABC", jan10, 10, 3, 0);
                       *b.portfolio = *source;
                       b.user = std::make_unique<SharePortfolioUser>(b.portfolio);
                       b.record().removeDayCapsFrom(b.record().firstDayCapDate());
                   },
                   "3/1/2006"}),
    caseName);

// Once found, the first event date is kept: an event written into the records
// behind the bookkeeping's back, which erases no day, is not seen until the
// next load, or until a change erases the days from the kept date.
TEST_F(FirstEventBook, FirstEventDateIsFoundOncePerLoad)
{
    startPortfolio(jun30);
    history(*this);
    user->refreshCapitalRecords();
    addCash(portfolio, jan10, 100, CashEventType::Deposit, u"DEPOSIT");
    EXPECT_EQ(dayOrNone(user->firstEventDate()), "1/2/2006");
    user->refreshCapitalRecords();
    EXPECT_EQ(dayOrNone(user->firstEventDate()), "1/2/2006");

    user->addCashCredit(jun1, 1, CashEventType::Interest, u"INTEREST"); // a later change
    EXPECT_EQ(dayOrNone(user->firstEventDate()), "1/2/2006");
    user->addCashCredit(feb1, 1, CashEventType::Interest, u"INTEREST"); // one on the kept date
    EXPECT_EQ(dayOrNone(user->firstEventDate()), "10/1/2006");

    addCash(portfolio, jan3, 100, CashEventType::Deposit, u"DEPOSIT");
    user = std::make_unique<SharePortfolioUser>(portfolio);
    EXPECT_EQ(dayOrNone(user->firstEventDate()), "3/1/2006");
}

// The sale form sells from the holding in recorded order, so a holding whose
// first recorded parcel was bought later gives a sale dated before its
// purchase, and records files may hold such sales too. Its credit may be the
// first event; deleting the sale, as the sales table does, takes that credit
// away, and the days from its sell date on are those of a rebuild.
TEST_F(FirstEventBook, DeletedSaleDatedBeforeItsPurchaseLeavesTheDaysOfARebuild)
{
    const Date jan4(2006, 1, 4), jan31(2006, 1, 31), may2(2006, 5, 2);
    startPortfolio(jun30);
    user->addCashCredit(jan31, 1000, CashEventType::Deposit, u"DEPOSIT");
    user->buyShares(u"CCC", may2, 10, 5, 0, u"");
    user->sellShares(u"CCC", jan4, 1, 5, 0, true, u"");
    ASSERT_EQ(sale(*this, u"CCC")->buyDate()->value(), u"2/5/2006");
    user->refreshCapitalRecords();
    ASSERT_EQ(dayCount(), 178u); // 4/1 to 30/6: the sale's credit is the first event

    user->deleteSellEvent(sale(*this, u"CCC"));
    user->refreshCapitalRecords();
    EXPECT_EQ(dayOrNone(user->firstEventDate()), "31/1/2006");
    EXPECT_EQ(dayCount(), 151u); // 31/1 to 30/6
    EXPECT_EQ(dayText(jan4), "none");
    EXPECT_EQ(dayText(jan31), "31/1/2006 1000.00 in 1000.00");
    EXPECT_EQ(dayText(may1), "1/5/2006 1000.00"); // without the deleted sale's 5.00
    EXPECT_EQ(dayTexts(), rebuiltDayTexts());
}
