// Purchases and sales of SharePortfolioUser: parcels recorded in the order
// they are entered, and sold first-recorded-first.
#include "records/SharePortfolioUser.h"

#include "foundation/Exception.h"
#include "foundation/UserInteraction.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUserRules.h"
#include "records/SplitAdjustments.h"
#include "records/StockCode.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <optional>
#include <vector>

namespace Korvel {

using namespace PortfolioRules;

namespace {

const String differentMarketQuestion(
    u"You are about to buy stock from a different market to\n"
    u"existing stock held in this portfolio. If you continue,\n"
    u"the portfolio tracking will be inconsistent due to currency differences.\n"
    u"We recommend you do NOT continue, and then buy this stock from a\n"
    u"different portfolio. Do you want to continue?");

// A portfolio's values are in one currency, that of its first holding's
// market; a code of another market is bought only when the user insists.
// Later holdings are not compared: the first one sets the market.
bool userAcceptsMarket(const XMLSharePortfolio* portfolio, const String& code)
{
    const XMLHeldShares* held = portfolio->heldShares();
    if (held->heldShareCount() == 0) return true;
    const StockCode first(held->heldShare(0)->code()->value());
    if (StockCode(code).market() == first.market()) return true;
    return UserInteraction::current().question(differentMarketQuestion);
}

void checkParcelOf(const XMLHeldShare* holding, const XMLBuyEvent* parcel)
{
    if (holding->positionOf(parcel)) return;
    throw Exception(String(u"SharePortfolioUser::sellFromBuyEvent - the parcel is not one of the holding's, code ") +
                    holding->code()->value());
}

// A sale keeps the splits of its parcel that fell after the purchase, up to
// and including the sale day: its numbers are in sale-day terms, and these
// adjustments let the daily records go back to the parcel as it stood on each
// earlier day, and tell a rebuild that the split was already answered.
std::vector<const XMLSplitAdjustment*> splitsUpToSale(const XMLBuyEvent* parcel, const Date& bought,
                                                      const Date& sold)
{
    std::vector<const XMLSplitAdjustment*> splits;
    for (unsigned i = 0; i < parcel->adjustmentCount(); ++i) {
        const XMLSplitAdjustment* split = parcel->adjustment(i);
        const Date start = split->startDate()->dateValue();
        if (start > bought && start <= sold) splits.push_back(split);
    }
    return splits;
}

// The first of the days the parcel counted before its sale on which what
// stays of it (none when it was sold whole) and the sale count another number.
std::optional<Date> firstDayChangedBySale(const std::vector<DayNumber>& countedBefore, const XMLBuyEvent* rest,
                                          const XMLSellEvent* sale)
{
    if (countedBefore.empty()) return std::nullopt;
    return firstDayChanged(countedBefore, [rest, sale](const Date& day) {
        return rest ? heldNumber(rest, day) + soldNumber(sale, day) : soldNumber(sale, day);
    });
}

// The number of shares a sale asks for, as shares are held: to the hundredth, and more than none.
Decimal numberToSell(double number, const char* operation)
{
    const Decimal wanted = Decimal::of(number, NumberDecimals);
    if (wanted.sign() > 0) return wanted;
    throw Exception(String("SharePortfolioUser::") + operation + " - the number to sell must be more than 0: " +
                    wanted.text());
}

// "BUY 100.00 of ABC @ 2.5000": the text by which a trade's cash event is found again.
String tradeDescription(const char16_t* verb, const Decimal& number, const String& code, const Decimal& price)
{
    return String(verb) + number.roundedTo(NumberDecimals).text() + u" of " + code + u" @ " +
           price.roundedTo(PriceDecimals).text();
}

} // namespace

void SharePortfolioUser::buyShares(const String& code, const Date& date, double number, double price,
                                   double brokerage, const String& comment)
{
    const Decimal shares = Decimal::of(number, NumberDecimals);
    const Decimal unitPrice = Decimal::of(price, PriceDecimals);
    const Decimal fee = Decimal::of(brokerage, MoneyDecimals);
    if (!userAcceptsMarket(m_portfolio, code)) return;
    appendParcel(code, date, shares, unitPrice, fee, comment);
    recordCashEvent(date, purchaseCost(shares, unitPrice, fee), CashEventType::Debit,
                    purchaseDescription(shares, code, unitPrice));
}

XMLBuyEvent* SharePortfolioUser::addBuyEvent(const String& code, const Date& date, double number, double price,
                                             double brokerage, const String& comment)
{
    return appendParcel(code, date, Decimal::of(number, NumberDecimals), Decimal::of(price, PriceDecimals),
                        Decimal::of(brokerage, MoneyDecimals), comment);
}

XMLBuyEvent* SharePortfolioUser::appendParcel(const String& code, const Date& date, const Decimal& number,
                                              const Decimal& price, const Decimal& brokerage, const String& comment)
{
    unsigned index = 0;
    XMLHeldShare* holding = findHeldShare(code, index);
    if (!holding) {
        holding = m_portfolio->heldShares()->addHeldShare();
        holding->code()->setValue(code);
    }
    XMLBuyEvent* parcel = holding->addBuyEvent();
    writeParcel(parcel, date, number, price);
    writeNumber(parcel->brokerage(), brokerage, MoneyDecimals);
    setCommentIfGiven(parcel, comment);
    m_capitalRecord.removeDayCapsFrom(date);
    return parcel;
}

void SharePortfolioUser::sellShares(const String& code, const Date& date, double number, double price,
                                    double brokerage, bool forward, const String& comment)
{
    unsigned index = 0;
    XMLHeldShare* holding = findHeldShare(code, index);
    if (!holding) throw Exception(String(u"SharePortfolioUser::sellShares - cant find held shares to sell"));
    const Decimal wanted = numberToSell(number, "sellShares");
    const Decimal unitPrice = Decimal::of(price, PriceDecimals);
    const Decimal fee = Decimal::of(brokerage, MoneyDecimals);

    // Recorded order, not the order of the purchase dates. Each parcel the
    // sale takes is taken from the same end of the list, in place: a parcel
    // sold whole leaves the list, and one sold in part completes the sale. So
    // a sale costs the parcels it takes, however many the holding keeps.
    Decimal sold(0, NumberDecimals);
    Decimal feeToCharge = fee;
    for (bool holdingStays = true; holdingStays && sold < wanted;) {
        const unsigned count = holding->buyEventCount();
        XMLBuyEvent* parcel = holding->buyEvent(forward ? 0 : count - 1);
        // When this sells the holding's last parcel whole, the holding goes
        // with it, and nothing is left to sell from.
        holdingStays = count > 1;
        sold = sold + sellFromParcel(holding, parcel, wanted - sold, date, unitPrice, feeToCharge, comment);
        feeToCharge = Decimal();
    }
}

double SharePortfolioUser::sellFromBuyEvent(XMLHeldShare* holding, XMLBuyEvent* parcel, double remaining,
                                            const Date& date, double price, double brokerage,
                                            const String& comment)
{
    return sellFromParcel(holding, parcel, numberToSell(remaining, "sellFromBuyEvent"), date,
                          Decimal::of(price, PriceDecimals), Decimal::of(brokerage, MoneyDecimals), comment)
        .toDouble();
}

Decimal SharePortfolioUser::sellFromParcel(XMLHeldShare* holding, XMLBuyEvent* parcel, const Decimal& remaining,
                                           const Date& date, const Decimal& price, const Decimal& brokerage,
                                           const String& comment)
{
    checkParcelOf(holding, parcel);
    // Copied first: a parcel sold whole is removed before the sale is complete.
    // Everything is read before anything is written, so a damaged parcel fails the sale unchanged.
    const String code = holding->code()->value();
    const String buyDate = parcel->buyDate()->value();
    const Decimal parcelBrokerage = readNumber(parcel->brokerage(), MoneyDecimals);
    const Decimal stored = readNumber(parcel->numHeld(), NumberDecimals);
    const Date bought = parcel->buyDate()->dateValue();
    const std::vector<const XMLSplitAdjustment*> splits = splitsUpToSale(parcel, bought, date);
    // Without a split what stays and what is sold count the parcel's number to the digit.
    const std::vector<DayNumber> countedBefore =
        splits.empty() ? std::vector<DayNumber>()
                       : numbersOn(daysNumberCanChange(bought, splits, date),
                                   [parcel](const Date& day) { return heldNumber(parcel, day); });

    double splitNumber = 0.0;
    double splitPrice = 0.0;
    adjustedBuyEvent(parcel, date, splitNumber, splitPrice, false);
    const Decimal available = Decimal::of(splitNumber, NumberDecimals);
    const Decimal boughtAt = Decimal::of(splitPrice, PriceDecimals);
    // What stays, in the parcel's bought terms, where its splits still apply
    // on reading; without a split in effect it is stored - remaining. A parcel
    // of which nothing would stay at 2 decimals is sold whole.
    const Decimal rest =
        remaining < available ? (stored * (available - remaining)).dividedBy(available, NumberDecimals) : Decimal();
    const bool wholeParcel = rest.sign() <= 0;
    const Decimal numberSold = wholeParcel ? available : remaining;

    unsigned soldIndex = 0;
    XMLSoldShare* sales = findSoldShare(code, soldIndex);
    if (!sales) {
        sales = m_portfolio->soldShares()->addSoldShare();
        sales->code()->setValue(code);
    }
    XMLSellEvent* sale = sales->addSellEvent();
    sale->buyDate()->setValue(buyDate);
    sale->sellDate()->setValue(dateText(date));
    writeNumber(sale->numHeld(), numberSold, NumberDecimals);
    writeNumber(sale->buyPrice(), boughtAt, PriceDecimals);
    writeNumber(sale->sellPrice(), price, PriceDecimals);
    // The purchase brokerage goes with the last of the parcel.
    writeNumber(sale->buyBrokerage(), wholeParcel ? parcelBrokerage : Decimal(), MoneyDecimals);
    writeNumber(sale->sellBrokerage(), brokerage, MoneyDecimals);
    setCommentIfGiven(sale, comment);
    for (const XMLSplitAdjustment* split : splits) *sale->addAdjustment() = *split;

    if (!wholeParcel) writeNumber(parcel->numHeld(), rest, NumberDecimals);
    // The sale day's credit erases the days from it on; before it, those whose number the sale changed.
    if (const std::optional<Date> changed = firstDayChangedBySale(countedBefore, wholeParcel ? nullptr : parcel, sale))
        m_capitalRecord.removeDayCapsFrom(*changed);
    // A holding emptied by the sale no longer counts from today on.
    if (wholeParcel && removeParcel(holding, parcel)) m_capitalRecord.removeDayCapsFrom(Date());

    recordCashEvent(date, saleProceeds(numberSold, price, brokerage), CashEventType::Credit,
                    saleDescription(numberSold, code, price));
    return numberSold;
}

void SharePortfolioUser::removeHeldShare(const String& code)
{
    unsigned index = 0;
    const XMLHeldShare* holding = findHeldShare(code, index);
    if (!holding) return;
    // An unreadable purchase date erases the daily records whole.
    const Date whole = m_capitalRecord.firstDayCapDate();
    Date from;
    for (unsigned i = 0; i < holding->buyEventCount(); ++i)
        from = earlier(from, readableDateOr(holding->buyEvent(i)->buyDate(), whole));
    m_capitalRecord.removeDayCapsFrom(from);
    m_portfolio->heldShares()->removeHeldShare(index);
}

void SharePortfolioUser::removeSoldShare(const String& code)
{
    unsigned index = 0;
    const XMLSoldShare* sales = findSoldShare(code, index);
    if (!sales) return;
    const Date whole = m_capitalRecord.firstDayCapDate();
    Date from;
    for (unsigned i = 0; i < sales->sellEventCount(); ++i)
        from = earlier(from, earliestDateOf(sales->sellEvent(i), whole));
    m_capitalRecord.removeDayCapsFrom(from);
    m_portfolio->soldShares()->removeSoldShare(index);
}

String SharePortfolioUser::purchaseDescription(double number, const String& code, double price)
{
    return purchaseDescription(Decimal::of(number, NumberDecimals), code, Decimal::of(price, PriceDecimals));
}

String SharePortfolioUser::purchaseDescription(const Decimal& number, const String& code, const Decimal& price)
{
    return tradeDescription(u"BUY ", number, code, price);
}

String SharePortfolioUser::saleDescription(double number, const String& code, double price)
{
    return saleDescription(Decimal::of(number, NumberDecimals), code, Decimal::of(price, PriceDecimals));
}

String SharePortfolioUser::saleDescription(const Decimal& number, const String& code, const Decimal& price)
{
    return tradeDescription(u"SELL ", number, code, price);
}

String SharePortfolioUser::dividendDescription(const String& code, double rate, double number)
{
    return dividendDescription(code, Decimal::of(rate, RateDecimals), Decimal::of(number, NumberDecimals));
}

String SharePortfolioUser::dividendDescription(const String& code, const Decimal& rate, const Decimal& number)
{
    return String(u"DIVIDEND ") + code + u" @ " + rate.roundedTo(RateDecimals).text() + u" x " +
           number.roundedTo(NumberDecimals).text();
}

} // namespace Korvel
