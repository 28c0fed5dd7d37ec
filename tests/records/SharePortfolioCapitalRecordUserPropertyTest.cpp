// Random sequences of changes to one portfolio, its daily records refreshed
// now and then between them: after every refresh the days are those a rebuild
// from nothing gives, and so is the first event date the daily records keep.
// The changes are those the forms and tables make: deposits, withdrawals,
// purchases, starting stock, sales (dated anywhere, so before their parcels'
// purchases too), dividends in cash and reinvested, corrections and deletions
// of each with the figures the tables pass, and whole holdings and sales
// removed. The market's closes make two codes look split, so that the answers
// recorded on parcels meet the changes after them. The current date is 31/5/2006.
#include "DailyRecordsBook.h"
#include "OfflinePriceService.h"

#include "foundation/MainMutex.h"
#include "records/CashEventType.h"
#include "records/Decimal.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;
using namespace Korvel::PortfolioRules;

namespace {

const Date firstDayOfEvents(2006, 3, 1), today(2006, 5, 31);
// Events may lie up to a fortnight after the current date.
const Date lastEventDay(2006, 6, 14);
const unsigned daysOfEvents = lastEventDay.julianDay() - firstDayOfEvents.julianDay() + 1;
const String tradedCodes[] = {u"ABC", u"DEF", u"GHI"};

// Every day is valued at a close of the market, never at the portfolio's own
// trades: where the market gives no price, a day takes that of the nearest
// trade, and a trade at another price changes days before it that no change
// erases. GHI falls from 9 to 3 on 3/4, a split of 3 for 1; DEF rises from 2
// to 6 on 15/5, 3 shares merged into 1.
void setMarketCloses(OfflinePriceService& prices)
{
    const Date before(2006, 2, 20);
    prices.setCloses(u"ABC", before, lastEventDay, 4);
    prices.setCloses(u"GHI", before, Date(2006, 4, 2), 9);
    prices.setCloses(u"GHI", Date(2006, 4, 3), lastEventDay, 3);
    prices.setCloses(u"DEF", before, Date(2006, 5, 14), 2);
    prices.setCloses(u"DEF", Date(2006, 5, 15), lastEventDay, 6);
}

// A user who confirms every split the prices suggest, at the ratio offered.
class SplitConfirmingUser : public RecordingUserInteraction
{
public:
    using RecordingUserInteraction::RecordingUserInteraction;

    bool askWholeNumber(const String& title, const String& prompt, long& value, int increment) override
    {
        answerNumber(value);
        ++splitsConfirmed;
        return RecordingUserInteraction::askWholeNumber(title, prompt, value, increment);
    }

    unsigned splitsConfirmed = 0;
};

std::string eventDayText(const std::optional<Date>& date)
{
    return date ? date->toString(0).toUTF8() : "none";
}

std::string eventDayText(const Date& date)
{
    return date.toString(0).toUTF8();
}

// A day's line with its share values in the order of their codes. A day
// values its codes in the order of their parcels in the records, and a sale,
// which moves a parcel from the holdings to the sales, changes that order on
// the days before it; every reader finds a share value by its code.
std::string inCodeOrder(const std::string& line)
{
    std::istringstream words(line);
    std::string day, cash, word;
    words >> day >> cash;
    std::string injected;
    std::vector<std::string> shares;
    while (words >> word) {
        if (word == "in") {
            words >> word;
            injected = " in " + word;
            continue;
        }
        std::string value;
        words >> value;
        shares.push_back(word + " " + value);
    }
    std::sort(shares.begin(), shares.end());
    std::string ordered = day + " " + cash + injected;
    for (const std::string& share : shares) ordered += " " + share;
    return ordered;
}

// The first line in which the two lists of days part, or "" when they are the same.
std::string firstDifference(const std::vector<std::string>& refreshed, const std::vector<std::string>& rebuilt)
{
    for (size_t i = 0; i < refreshed.size() || i < rebuilt.size(); ++i) {
        const std::string mine = i < refreshed.size() ? inCodeOrder(refreshed[i]) : "(no day)";
        const std::string theirs = i < rebuilt.size() ? inCodeOrder(rebuilt[i]) : "(no day)";
        if (mine != theirs)
            return "day " + std::to_string(i) + ": refreshed \"" + mine + "\", rebuilt \"" + theirs + "\" (" +
                   std::to_string(refreshed.size()) + " days refreshed, " + std::to_string(rebuilt.size()) +
                   " rebuilt)";
    }
    return "";
}

template <class Element>
Element* anyOf(std::mt19937& random, const std::vector<Element*>& elements)
{
    if (elements.empty()) return nullptr;
    return elements[std::uniform_int_distribution<size_t>(0, elements.size() - 1)(random)];
}

class RebuildProperty : public DailyRecordsBook
{
public:
    MainMutex::Lock lock{mainMutex()};
    OfflinePriceService prices{ui.productName()};
    SplitConfirmingUser splits{ui.productName()}; // installed over ui while it lives

    // Sales dated before their parcels' purchases that a sequence deleted:
    // a run that met none would prove nothing of them.
    unsigned salesBeforePurchaseDeleted = 0;

    // Makes the changes of the seed's sequence over a new portfolio, a refresh
    // after about one change in four and one at the end; stops at a failure.
    void runSequence(unsigned seed, unsigned changes)
    {
        m_random.seed(seed);
        m_steps.clear();
        startPortfolio(today);
        for (unsigned step = 0; step < changes && !HasFailure(); ++step) {
            change();
            if (oneIn(4)) refresh();
        }
        if (!HasFailure()) refresh();
    }

private:
    long between(long low, long high) { return std::uniform_int_distribution<long>(low, high)(m_random); }
    bool oneIn(long n) { return between(1, n) == 1; }
    Date anyDay() { return Date(firstDayOfEvents.julianDay() + unsigned(between(0, long(daysOfEvents) - 1))); }
    const String& anyCode() { return tradedCodes[between(0, 2)]; }
    // Hundredths of a share, odd ones among them, so that a split's rounding shows.
    double anyNumber() { return double(between(1, 40000)) / 100.0; }
    double anyPrice() { return double(between(5000, 200000)) / 10000.0; }
    double anyMoney() { return double(between(0, 3000)) / 100.0; }

    void note(const std::string& step) { m_steps += "\n  " + step; }

    void refresh()
    {
        note("refresh");
        user->refreshCapitalRecords();
        EXPECT_EQ(eventDayText(user->firstEventDate()), eventDayText(user->findFirstEventDate())) << m_steps;
        EXPECT_EQ(firstDifference(dayTexts(), rebuiltDayTexts()), "") << m_steps;
        // A build that failed would leave both short alike.
        for (const RecordingUserInteraction::Shown& shown : splits.shown())
            EXPECT_NE(shown.kind, RecordingUserInteraction::Kind::Exception) << shown.text.toUTF8() << m_steps;
        splits.clear();
    }

    void change()
    {
        switch (between(0, 15)) {
        case 0: deposit(); break;
        case 1: withdraw(); break;
        case 2:
        case 3: buy(); break;
        case 4: startingStock(); break;
        case 5:
        case 6: sell(); break;
        case 7: receiveDividend(); break;
        case 8: editPurchase(); break;
        case 9: editSale(); break;
        case 10: editDividend(); break;
        case 11: editCash(); break;
        case 12: deletePurchase(); break;
        case 13: deleteSale(); break;
        case 14: deleteDividendOrCash(); break;
        default: removeHoldingOrSales(); break;
        }
    }

    void deposit()
    {
        const Date date = anyDay();
        const double amount = double(between(1, 2000000)) / 100.0;
        note("deposit " + std::to_string(amount) + " on " + eventDayText(date));
        user->addCashCredit(date, amount, CashEventType::Deposit, u"DEPOSIT");
    }

    void withdraw()
    {
        const Date date = anyDay();
        const double amount = double(between(1, 500000)) / 100.0;
        note("withdraw " + std::to_string(amount) + " on " + eventDayText(date));
        user->addCashDebit(date, amount, CashEventType::Withdrawal, u"WITHDRAWAL");
    }

    void buy()
    {
        const String code = anyCode();
        const Date date = anyDay();
        const double number = anyNumber();
        note("buy " + std::to_string(number) + " " + code.toUTF8() + " on " + eventDayText(date));
        user->buyShares(code, date, number, anyPrice(), anyMoney(), u"");
    }

    void startingStock()
    {
        const String code = anyCode();
        const Date date = anyDay();
        const double number = anyNumber();
        note("starting stock " + std::to_string(number) + " " + code.toUTF8() + " on " + eventDayText(date));
        user->addBuyEvent(code, date, number, anyPrice(), 0, u"");
    }

    void sell()
    {
        const String code = anyCode();
        if (user->numberHeld(code) <= 0.0) return;
        const Date date = anyDay();
        // Mostly part of the holding, at times more than it holds.
        const double number = oneIn(4) ? anyNumber() : double(between(1, long(user->numberHeld(code) * 100))) / 100.0;
        const bool forward = !oneIn(4);
        note("sell " + std::to_string(number) + " " + code.toUTF8() + " on " + eventDayText(date) +
             (forward ? "" : " from the last parcel"));
        user->sellShares(code, date, number, anyPrice(), anyMoney(), forward, u"");
    }

    void receiveDividend()
    {
        const String code = anyCode();
        const Date date = anyDay();
        const bool reinvested = oneIn(2);
        const double drpShares = reinvested ? anyNumber() : 0.0;
        note(std::string(reinvested ? "reinvested" : "cash") + " dividend of " + code.toUTF8() + " on " + eventDayText(date));
        user->receiveDividend(code, date, anyNumber(), double(between(1, 500000)) / 1000000.0, 100, drpShares,
                              reinvested ? anyPrice() : 0.0, u"", 0);
    }

    std::vector<XMLBuyEvent*> parcels()
    {
        std::vector<XMLBuyEvent*> all;
        XMLHeldShares* held = portfolio->heldShares();
        for (unsigned h = 0; h < held->heldShareCount(); ++h)
            for (unsigned i = 0; i < held->heldShare(h)->buyEventCount(); ++i)
                all.push_back(held->heldShare(h)->buyEvent(i));
        return all;
    }

    std::vector<XMLSellEvent*> sales()
    {
        std::vector<XMLSellEvent*> all;
        XMLSoldShares* sold = portfolio->soldShares();
        for (unsigned s = 0; s < sold->soldShareCount(); ++s)
            for (unsigned i = 0; i < sold->soldShare(s)->sellEventCount(); ++i)
                all.push_back(sold->soldShare(s)->sellEvent(i));
        return all;
    }

    std::vector<XMLDividendEvent*> dividends()
    {
        std::vector<XMLDividendEvent*> all;
        for (unsigned i = 0; i < portfolio->dividends()->dividendEventCount(); ++i)
            all.push_back(portfolio->dividends()->dividendEvent(i));
        return all;
    }

    std::vector<XMLCashEvent*> cashEvents()
    {
        std::vector<XMLCashEvent*> all;
        for (unsigned i = 0; i < portfolio->cashReserve()->cashEventCount(); ++i)
            all.push_back(portfolio->cashReserve()->cashEvent(i));
        return all;
    }

    // As the purchases table does: a cost that did not change leaves the debit as it is.
    void editPurchase()
    {
        XMLBuyEvent* parcel = anyOf(m_random, parcels());
        if (!parcel) return;
        const Date oldDate = parcel->buyDate()->dateValue();
        const Decimal oldCost = purchaseCost(readNumber(parcel->numHeld(), NumberDecimals),
                                             readNumber(parcel->buyPrice(), PriceDecimals),
                                             readNumber(parcel->brokerage(), MoneyDecimals));
        const Date date = oneIn(2) ? anyDay() : oldDate;
        const double number = oneIn(2) ? anyNumber() : parcel->numHeld()->doubleValue();
        const double price = parcel->buyPrice()->doubleValue();
        const double brokerage = parcel->brokerage()->doubleValue();
        const Decimal newCost = purchaseCost(Decimal::of(number, NumberDecimals), Decimal::of(price, PriceDecimals),
                                             Decimal::of(brokerage, MoneyDecimals));
        note("purchase of " + eventDayText(oldDate) + " to " + std::to_string(number) + " on " + eventDayText(date));
        user->editBuyEvent(parcel, number, price, brokerage, u"", date, newCost == oldCost ? 0.0 : oldCost.toDouble(),
                           oldDate);
    }

    // As the sales table does, the cash events found by the sale's stored figures.
    void editSale()
    {
        XMLSellEvent* sale = anyOf(m_random, sales());
        if (!sale) return;
        const Date oldBuyDate = sale->buyDate()->dateValue();
        const Date oldSellDate = sale->sellDate()->dateValue();
        const Decimal number = readNumber(sale->numHeld(), NumberDecimals);
        const SaleCash oldCash = recordedCashOf(sale);
        const Date buyDate = oneIn(2) ? anyDay() : oldBuyDate;
        const Date sellDate = oneIn(2) ? anyDay() : oldSellDate;
        const double newNumber = oneIn(2) ? anyNumber() : number.toDouble();
        note("sale of " + eventDayText(oldBuyDate) + ".." + eventDayText(oldSellDate) + " to " + std::to_string(newNumber) + " " +
             eventDayText(buyDate) + ".." + eventDayText(sellDate));
        user->editSellEvent(sale, newNumber, sale->buyPrice()->doubleValue(), sale->sellPrice()->doubleValue(),
                            sale->buyBrokerage()->doubleValue(), sale->sellBrokerage()->doubleValue(), u"", buyDate,
                            sellDate, oldCash.debit.toDouble(), oldBuyDate, oldCash.credit.toDouble(), oldSellDate);
    }

    // As the dividends table does; the payment may turn from cash to reinvested or back.
    void editDividend()
    {
        XMLDividendEvent* event = anyOf(m_random, dividends());
        if (!event) return;
        const double oldDrpShares = event->drpShares()->doubleValue();
        const double oldDrpRate = event->drpRate()->doubleValue();
        const Date oldDate = event->receiveDate()->dateValue();
        const bool wasCash = readNumber(event->drpShares(), NumberDecimals).isZero();
        const Decimal paid =
            dividendAmount(readNumber(event->numHeld(), NumberDecimals), readNumber(event->rate(), RateDecimals));
        const double oldCashValue = wasCash ? paid.toDouble() : 0.0;
        const Date date = oneIn(2) ? anyDay() : oldDate;
        const bool reinvested = oneIn(2);
        note("dividend of " + eventDayText(oldDate) + " to " + (reinvested ? "reinvested" : "cash") + " on " + eventDayText(date));
        user->editDividend(event, event->numHeld()->doubleValue(), event->rate()->doubleValue(), 100, date,
                           reinvested ? anyNumber() : 0.0, reinvested ? anyPrice() : 0.0, u"", 0, oldCashValue,
                           oldDrpShares, oldDrpRate, oldDate);
    }

    // As the cash table does: a new day, and at times a new amount.
    void editCash()
    {
        XMLCashEvent* event = anyOf(m_random, cashEvents());
        if (!event) return;
        const Date oldDate = event->date()->dateValue();
        const Date date = anyDay();
        const double amount = oneIn(2) ? anyMoney() + 1.0 : cashValueText(event).toDouble();
        note("cash event of " + eventDayText(oldDate) + " to " + std::to_string(amount) + " on " + eventDayText(date));
        user->editCashEvent(event, oldDate, date, amount, event->description()->value());
    }

    void deletePurchase()
    {
        const XMLBuyEvent* parcel = anyOf(m_random, parcels());
        if (!parcel) return;
        note("delete the purchase of " + eventDayText(parcel->buyDate()->dateValue()));
        user->deleteBuyEvent(parcel);
    }

    // As the sales table does: exactly the row's sale.
    void deleteSale()
    {
        const XMLSellEvent* sale = anyOf(m_random, sales());
        if (!sale) return;
        const Date bought = sale->buyDate()->dateValue();
        const Date sold = sale->sellDate()->dateValue();
        note("delete the sale of " + eventDayText(bought) + ".." + eventDayText(sold));
        if (sold < bought) ++salesBeforePurchaseDeleted;
        user->deleteSellEvent(sale);
    }

    void deleteDividendOrCash()
    {
        if (oneIn(2)) {
            XMLDividendEvent* event = anyOf(m_random, dividends());
            if (!event) return;
            note("delete the dividend of " + eventDayText(event->receiveDate()->dateValue()));
            user->deleteDividend(event);
            return;
        }
        XMLCashEvent* event = anyOf(m_random, cashEvents());
        if (!event) return;
        note("delete the cash event of " + eventDayText(event->date()->dateValue()));
        user->deleteCashEvent(event);
    }

    void removeHoldingOrSales()
    {
        const String code = anyCode();
        const bool holding = oneIn(2);
        note(std::string(holding ? "remove the holding of " : "remove the sales of ") + code.toUTF8());
        if (holding)
            user->removeHeldShare(code);
        else
            user->removeSoldShare(code);
    }

    std::mt19937 m_random;
    std::string m_steps; // what the sequence did, for a failure's message
};

} // namespace

// 60 sequences of 20 changes each, about 350 refreshes.
TEST_F(RebuildProperty, RefreshedDaysAreThoseOfARebuildFromNothing)
{
    setMarketCloses(prices);
    for (unsigned seed = 1; seed <= 60 && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runSequence(seed, 20);
    }
    // The sequences reach what they are for.
    EXPECT_GT(splits.splitsConfirmed, 0u);
    EXPECT_GT(salesBeforePurchaseDeleted, 0u);
}
