// Random sequences of deposits, purchases and sales keep the books exact.
// Share numbers have 2 decimals (0.1, 0.2 and 0.3 among them), prices 4, and
// brokerage comes with fractions of a cent. A model in whole hundredths,
// ten-thousandths and cents, knowing nothing of the bookkeeping's arithmetic,
// sells first-recorded-first; after each sequence the cash reserve is the
// model's cash to the cent, the parcels held and sold are the model's (so none
// is left with 0.00), the shares held and sold add up to those bought to the
// last digit, and the cash event of every sale and whole purchase is found
// again by its deletion.
#include "PortfolioBook.h"

#include "records/CashEventType.h"
#include "records/Decimal.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Half away from zero, as amounts are rounded.
long roundedQuotient(long value, long divisor)
{
    const long quotient = std::labs(value) / divisor;
    const long remainder = std::labs(value) % divisor;
    const long magnitude = quotient + (2 * remainder >= divisor ? 1 : 0);
    return value < 0 ? -magnitude : magnitude;
}

// Hundredths of a share times ten-thousandths of a dollar are millionths; a cent is 10,000 of them.
long centsOfMillionths(long millionths)
{
    return roundedQuotient(millionths, 10000);
}

std::string fixed(long units, int decimals)
{
    return String::fromDouble(double(units) / std::pow(10.0, decimals), decimals).toUTF8();
}

struct ModelLot
{
    Date bought;
    long hundredths;
    long price; // ten-thousandths
    long brokerageCents;
    bool untouched; // nothing sold from it yet: its purchase debit is what its deletion reckons
};

struct ModelSale
{
    std::string costBase; // "NumHeld @ BuyPrice + BuyBrokerage"
    bool wholeUntouchedParcel;
};

class Books
{
public:
    explicit Books(unsigned seed) : m_random(seed) {}

    long between(long low, long high) { return std::uniform_int_distribution<long>(low, high)(m_random); }
    Date anyDayOf2006() { return Date(day(1, 1).julianDay() + unsigned(between(0, 364))); }
    const String& anyCode()
    {
        static const String codes[] = {u"ABC", u"DEF", u"GHI"};
        return codes[between(0, 2)];
    }
    // A third of the parcels are 0.1, 0.2 or 0.3 shares, whose sums binary doubles miss.
    long anyHundredths() { return between(0, 2) == 0 ? 10 * between(1, 3) : between(1, 100000); }
    long anyPrice() { return between(1, 500000); }
    // Brokerage in thousandths of a dollar. An exact half cent is left out:
    // as a double it lies a hair to one side of the half, and so rounds as the
    // double does, not as the decimal the model reckons with.
    long anyBrokerageMills()
    {
        const long mills = between(0, 30000);
        return mills % 10 == 5 ? mills + 1 : mills;
    }

    std::map<String, std::deque<ModelLot>> held;
    std::map<String, std::vector<ModelSale>> sold;
    std::map<String, long> bought; // hundredths
    long cashCents = 0;

private:
    std::mt19937 m_random;
};

std::string costBase(long hundredths, long price, long brokerageCents)
{
    return fixed(hundredths, 2) + " @ " + fixed(price, 4) + " + " + fixed(brokerageCents, 2);
}

} // namespace

class BookkeepingProperty : public PortfolioBook
{
protected:
    void deposit(Books& books)
    {
        const long cents = books.between(1, 10000000);
        user->addCashCredit(books.anyDayOf2006(), double(cents) / 100.0, CashEventType::Deposit, u"DEPOSIT random");
        books.cashCents += cents;
    }

    void buy(Books& books)
    {
        const String code = books.anyCode();
        const long mills = books.anyBrokerageMills();
        const ModelLot lot{books.anyDayOf2006(), books.anyHundredths(), books.anyPrice(), roundedQuotient(mills, 10),
                           true};
        user->buyShares(code, lot.bought, double(lot.hundredths) / 100.0, double(lot.price) / 10000.0,
                        double(mills) / 1000.0, u"");
        books.held[code].push_back(lot);
        books.bought[code] += lot.hundredths;
        books.cashCents -= centsOfMillionths(lot.hundredths * lot.price + lot.brokerageCents * 10000);
    }

    void sell(Books& books)
    {
        const String code = books.anyCode();
        std::deque<ModelLot>& lots = books.held[code];
        if (lots.empty()) return;
        // Half the requests are exactly the first few parcels (0.1 + 0.2 among them), the others anything up
        // to beyond the holding.
        long requested = 0;
        if (books.between(0, 1) == 0) {
            const long parcels = books.between(1, long(lots.size()));
            for (long i = 0; i < parcels; ++i) requested += lots[size_t(i)].hundredths;
        } else {
            long inHolding = 0;
            for (const ModelLot& lot : lots) inHolding += lot.hundredths;
            requested = books.between(1, inHolding + 20000);
        }
        const long price = books.anyPrice();
        const long mills = books.anyBrokerageMills();
        user->sellShares(code, books.anyDayOf2006(), double(requested) / 100.0, double(price) / 10000.0,
                         double(mills) / 1000.0, true, u"");

        // Parcels in recorded order, each its own credit; the brokerage once, on the first.
        long remaining = requested;
        long feeCents = roundedQuotient(mills, 10);
        while (remaining > 0 && !lots.empty()) {
            ModelLot& lot = lots.front();
            const long soldHundredths = std::min(remaining, lot.hundredths);
            books.cashCents += centsOfMillionths(soldHundredths * price - feeCents * 10000);
            feeCents = 0;
            remaining -= soldHundredths;
            if (soldHundredths == lot.hundredths) {
                books.sold[code].push_back({costBase(lot.hundredths, lot.price, lot.brokerageCents), lot.untouched});
                lots.pop_front();
            } else {
                books.sold[code].push_back({costBase(soldHundredths, lot.price, 0), false});
                lot.hundredths -= soldHundredths;
                lot.untouched = false;
            }
        }
    }

    std::vector<std::string> modelLots(const Books& books, const String& code) const
    {
        std::vector<std::string> result;
        const auto held = books.held.find(code);
        if (held == books.held.end()) return result;
        for (const ModelLot& lot : held->second)
            result.push_back(lot.bought.toString(0).toUTF8() + " " +
                             costBase(lot.hundredths, lot.price, lot.brokerageCents));
        return result;
    }

    std::vector<std::string> modelCostBases(const Books& books, const String& code) const
    {
        std::vector<std::string> result;
        const auto sold = books.sold.find(code);
        if (sold == books.sold.end()) return result;
        for (const ModelSale& sale : sold->second) result.push_back(sale.costBase);
        return result;
    }

    const XMLSoldShare* soldShare(const String& code) const
    {
        unsigned index = 0;
        return user->findSoldShare(code, index);
    }

    std::vector<std::string> soldCostBases(const String& code) const
    {
        std::vector<std::string> result;
        const XMLSoldShare* entry = soldShare(code);
        for (unsigned i = 0; entry && i < entry->sellEventCount(); ++i) {
            const XMLSellEvent* sale = entry->sellEvent(i);
            result.push_back(sale->numHeld()->value().toUTF8() + " @ " + sale->buyPrice()->value().toUTF8() + " + " +
                             sale->buyBrokerage()->value().toUTF8());
        }
        return result;
    }

    Decimal soldNumber(const String& code) const
    {
        Decimal total(0, 2);
        const XMLSoldShare* entry = soldShare(code);
        for (unsigned i = 0; entry && i < entry->sellEventCount(); ++i)
            total = total + Decimal::of(entry->sellEvent(i)->numHeld()->doubleValue(), 2);
        return total;
    }

    bool holdsAnEmptyParcel(const String& code) const
    {
        unsigned index = 0;
        const XMLHeldShare* holding = user->findHeldShare(code, index);
        for (unsigned i = 0; holding && i < holding->buyEventCount(); ++i)
            if (Decimal::of(holding->buyEvent(i)->numHeld()->doubleValue(), 2).sign() <= 0) return true;
        return false;
    }

    unsigned credits() const
    {
        unsigned count = 0;
        const XMLCashReserve* reserve = portfolio->cashReserve();
        for (unsigned i = 0; i < reserve->cashEventCount(); ++i)
            if (reserve->cashEvent(i)->type() == CashEventType::Credit) ++count;
        return count;
    }

    // Deletes every sale of the code as the sales table would, first recorded first.
    void deleteEverySale(Books& books, const String& code)
    {
        const std::vector<ModelSale>& modelSales = books.sold[code];
        for (size_t i = 0; soldShare(code); ++i) {
            SCOPED_TRACE("sale " + std::to_string(i));
            const XMLSellEvent* sale = soldShare(code)->sellEvent(0);
            const unsigned creditsBefore = credits();
            const bool bothFound =
                user->deleteSellEvent(code, sale->sellDate()->dateValue(), sale->numHeld()->doubleValue());
            EXPECT_EQ(credits(), creditsBefore - 1); // its credit
            // and the purchase debit of a parcel sold whole
            if (i < modelSales.size() && modelSales[i].wholeUntouchedParcel) {
                EXPECT_TRUE(bothFound);
            }
        }
    }

    // Deletes every parcel of the code as the purchases table would, first recorded first.
    void deleteEveryParcel(Books& books, const String& code)
    {
        const std::deque<ModelLot>& modelLots = books.held[code];
        unsigned index = 0;
        for (size_t i = 0; user->findHeldShare(code, index); ++i) {
            SCOPED_TRACE("parcel " + std::to_string(i));
            const XMLBuyEvent* lot = holding(code)->buyEvent(0);
            const bool found = user->deleteBuyEvent(code, lot->buyDate()->dateValue(), lot->numHeld()->doubleValue());
            if (i < modelLots.size() && modelLots[i].untouched) {
                EXPECT_TRUE(found); // its purchase debit
            }
        }
    }
};

TEST_F(BookkeepingProperty, RandomPurchasesAndSalesKeepTheBooksBalanced)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        emptyPortfolio();
        Books books(seed);
        for (int step = 0; step < 60; ++step) {
            const long choice = books.between(0, 9);
            if (choice == 0) deposit(books);
            else if (choice <= 5) buy(books);
            else sell(books);
        }

        EXPECT_EQ(cashBalance().text().toUTF8(), fixed(books.cashCents, 2));
        for (const String& code : {String(u"ABC"), String(u"DEF"), String(u"GHI")}) {
            SCOPED_TRACE(code.toUTF8());
            EXPECT_EQ(lots(code), modelLots(books, code));
            EXPECT_EQ(soldCostBases(code), modelCostBases(books, code));
            EXPECT_FALSE(holdsAnEmptyParcel(code));
            EXPECT_EQ((Decimal::of(user->numberHeld(code), 2) + soldNumber(code)).text().toUTF8(),
                      fixed(books.bought[code], 2));
            deleteEverySale(books, code);
            deleteEveryParcel(books, code);
        }
        EXPECT_EQ(credits(), 0u);
    }
}
