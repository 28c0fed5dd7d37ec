// Random sequences of deposits, purchases and sales keep the books balanced:
// the cash reserve is what was paid in, less what the purchases cost, plus
// what the sales brought; the shares held plus the shares sold are the shares
// bought; and every sold parcel is the one a first-recorded-first model took.
#include "PortfolioBook.h"

#include "records/CashEventType.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Amounts are whole cents, so the model's arithmetic is exact.
struct ModelLot
{
    long number;
    long priceCents;
    long brokerageCents;
};

std::string money(long cents)
{
    return String::fromDouble(double(cents) / 100.0, 2).toUTF8();
}

// "NumHeld @ BuyPrice + BuyBrokerage" of a sold parcel.
std::string costBase(long number, long priceCents, long brokerageCents)
{
    return String::fromDouble(double(number), 2).toUTF8() + " @ " +
           String::fromDouble(double(priceCents) / 100.0, 4).toUTF8() + " + " + money(brokerageCents);
}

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

    std::map<String, std::deque<ModelLot>> held;
    std::map<String, std::vector<std::string>> sold; // the cost base of each sold parcel, in order
    std::map<String, long> bought;
    std::map<String, long> soldNumber;
    long cashCents = 0;

private:
    std::mt19937 m_random;
};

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
        const ModelLot lot{books.between(1, 1000), books.between(1, 5000), books.between(0, 3000)};
        user->buyShares(code, books.anyDayOf2006(), double(lot.number), double(lot.priceCents) / 100.0,
                        double(lot.brokerageCents) / 100.0, u"");
        books.held[code].push_back(lot);
        books.bought[code] += lot.number;
        books.cashCents -= lot.number * lot.priceCents + lot.brokerageCents;
    }

    void sell(Books& books)
    {
        const String code = books.anyCode();
        std::deque<ModelLot>& lots = books.held[code];
        if (lots.empty()) return;
        long inHolding = 0;
        for (const ModelLot& lot : lots) inHolding += lot.number;
        const long requested = books.between(1, inHolding + 200); // sometimes more than held
        const long priceCents = books.between(1, 5000);
        const long brokerageCents = books.between(0, 3000);
        user->sellShares(code, books.anyDayOf2006(), double(requested), double(priceCents) / 100.0,
                         double(brokerageCents) / 100.0, true, u"");

        // The model: parcels in recorded order; the brokerage once.
        long remaining = requested;
        long sold = 0;
        while (remaining > 0 && !lots.empty()) {
            ModelLot& lot = lots.front();
            if (remaining >= lot.number) {
                books.sold[code].push_back(costBase(lot.number, lot.priceCents, lot.brokerageCents));
                remaining -= lot.number;
                sold += lot.number;
                lots.pop_front();
            } else {
                books.sold[code].push_back(costBase(remaining, lot.priceCents, 0));
                lot.number -= remaining;
                sold += remaining;
                remaining = 0;
            }
        }
        books.soldNumber[code] += sold;
        books.cashCents += sold * priceCents - brokerageCents;
    }

    std::vector<std::string> soldCostBases(const String& code) const
    {
        std::vector<std::string> result;
        unsigned index = 0;
        const XMLSoldShare* entry = user->findSoldShare(code, index);
        if (!entry) return result;
        for (unsigned i = 0; i < entry->sellEventCount(); ++i) {
            const XMLSellEvent* sale = entry->sellEvent(i);
            result.push_back(sale->numHeld()->value().toUTF8() + " @ " + sale->buyPrice()->value().toUTF8() + " + " +
                             sale->buyBrokerage()->value().toUTF8());
        }
        return result;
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

        EXPECT_EQ(String::fromDouble(cashBalance(), 2).toUTF8(), money(books.cashCents));
        for (const String& code : {String(u"ABC"), String(u"DEF"), String(u"GHI")}) {
            SCOPED_TRACE(code.toUTF8());
            EXPECT_DOUBLE_EQ(user->numberHeld(code) + double(books.soldNumber[code]), double(books.bought[code]));
            EXPECT_EQ(soldCostBases(code), books.sold[code]);
            unsigned index = 0;
            EXPECT_EQ(user->findHeldShare(code, index) != nullptr, !books.held[code].empty());
        }
    }
}
