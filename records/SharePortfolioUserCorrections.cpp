// Deleting and correcting purchases, sales and dividends of SharePortfolioUser,
// each together with the cash event or reinvested parcel paired with it.
#include "records/SharePortfolioUser.h"

#include "foundation/Exception.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

#include <optional>

namespace Korvel {

using namespace PortfolioRules;

namespace {

// Keeps share records in step with the cash events and reinvested parcels booked for them. A
// counterpart is found by its values, such as day, amount and code, not by a stored link. A
// deletion therefore looks it up while the record can still be read, and removes the record last.
// A correction overwrites the record first and searches with the old values its caller passes in.
// Completed changes also erase the daily capital records from the earliest affected day. The bool
// results tell whether the counterpart was found, so false can follow a record that was changed or
// removed.
const String reinvestmentMark(u"DIVIDEND");

// Builds the exception but leaves the throw to the caller, so a lookup that must return a pointer
// visibly ends in a throw. With "editBuyEvent" and "parcel" the text reads
// "SharePortfolioUser::editBuyEvent - the parcel is not one of this portfolio's".
Exception notOurs(const char* operation, const char* what)
{
    return Exception(String("SharePortfolioUser::") + operation + " - the " + what +
                     " is not one of this portfolio's");
}

} // namespace

// ---------------------------------------------------------------- helpers

bool SharePortfolioUser::removeParcel(XMLHeldShare* holding, const XMLBuyEvent* parcel)
{
    // A parcel that is not in this holding removes nothing here, but the check for an empty
    // holding below still runs.
    if (const std::optional<unsigned> position = holding->positionOf(parcel)) holding->removeBuyEvent(*position);
    if (holding->buyEventCount() != 0) return false;
    // A holding without parcels cannot be written; it goes with its last one.
    XMLHeldShares* held = m_portfolio->heldShares();
    const std::optional<unsigned> position = held->positionOf(holding);
    if (!position) return false;
    held->removeHeldShare(*position);
    // True means the holding itself has left the portfolio, so a caller must not go on using its
    // pointer.
    return true;
}

// Tells a reinvested parcel from an ordinary purchase: day, number and price must agree, the
// brokerage must be zero and the comment must contain the reinvestment mark. The first parcel
// passing all five tests is returned, or null if there is none. Changing a parcel's brokerage or
// comment so that one test fails cuts it off from its dividend.
XMLBuyEvent* SharePortfolioUser::findReinvestedParcel(XMLHeldShare* holding, const Date& date,
                                                      const Decimal& drpShares, const Decimal& drpRate)
{
    for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
        XMLBuyEvent* parcel = holding->buyEvent(i);
        if (isOnDate(parcel->buyDate(), date) && holdsNumber(parcel->numHeld(), drpShares, NumberDecimals) &&
            holdsNumber(parcel->buyPrice(), drpRate, PriceDecimals) &&
            holdsNumber(parcel->brokerage(), Decimal(), MoneyDecimals) &&
            commentOf(parcel).find(reinvestmentMark) != String::npos)
            return parcel;
    }
    return nullptr;
}

// Searches by the parcel's identity, not its values, so two equal parcels are never confused. It
// throws instead of returning null, which lets callers use the result unchecked.
XMLHeldShare* SharePortfolioUser::holdingOf(const XMLBuyEvent* parcel, const char* operation)
{
    XMLHeldShares* held = m_portfolio->heldShares();
    for (unsigned h = 0; h < held->heldShareCount(); ++h) {
        XMLHeldShare* holding = held->heldShare(h);
        if (holding->positionOf(parcel)) return holding;
    }
    throw notOurs(operation, "parcel");
}

XMLSoldShare* SharePortfolioUser::soldShareOf(const XMLSellEvent* sale, const char* operation)
{
    XMLSoldShares* sold = m_portfolio->soldShares();
    for (unsigned s = 0; s < sold->soldShareCount(); ++s) {
        XMLSoldShare* sales = sold->soldShare(s);
        if (sales->positionOf(sale)) return sales;
    }
    throw notOurs(operation, "sale");
}

// Called before the first write, so a foreign dividend is refused with nothing changed.
void SharePortfolioUser::checkOwnDividend(const XMLDividendEvent* event, const char* operation) const
{
    if (!m_portfolio->dividends()->positionOf(event)) throw notOurs(operation, "dividend");
}

// ---------------------------------------------------------------- deletions

bool SharePortfolioUser::deleteBuyEvent(const String& code, const Date& buyDate, double number)
{
    // The index is required by findHeldShare but not used here, since the parcel is reached
    // through the holding's pointer.
    unsigned index = 0;
    XMLHeldShare* holding = findHeldShare(code, index);
    if (!holding) return false;

    // The purchases table shows the number as it stands today, splits applied.
    const Decimal shown = Decimal::of(number, NumberDecimals);
    // Taken once, so every candidate is measured against the same day. For example, 100 shares
    // bought before a two-for-one split are asked for as 200, and comparing the stored 100 would
    // miss them.
    const Date today;
    XMLBuyEvent* parcel = nullptr;
    for (unsigned i = 0; i < holding->buyEventCount() && !parcel; ++i) {
        XMLBuyEvent* candidate = holding->buyEvent(i);
        if (isOnDate(candidate->buyDate(), buyDate) && heldNumber(candidate, today) == shown) parcel = candidate;
    }
    // Nothing has been changed yet at this point. The same false also comes back when the parcel
    // is removed but its debit is not found.
    if (!parcel) return false;
    return removePurchase(holding, parcel, buyDate);
}

// Unlike the variant that searches by code, day and number, this one throws when the parcel is not
// in the portfolio.
bool SharePortfolioUser::deleteBuyEvent(const XMLBuyEvent* parcel)
{
    XMLHeldShare* holding = holdingOf(parcel, "deleteBuyEvent");
    // A damaged date cannot name the debit's day; the daily records go whole.
    return removePurchase(holding, parcel, readableDateOr(parcel->buyDate(), m_capitalRecord.firstDayCapDate()));
}

// The cost is worked out from the parcel's stored figures, because that is the amount its debit
// must carry to be found. The code is copied and the debit searched before removeParcel, which may
// take the holding away together with the parcel. A missing debit does not stop the deletion.
bool SharePortfolioUser::removePurchase(XMLHeldShare* holding, const XMLBuyEvent* parcel, const Date& buyDate)
{
    const String code = holding->code()->value();
    const Decimal cost = purchaseCost(readNumber(parcel->numHeld(), NumberDecimals),
                                      readNumber(parcel->buyPrice(), PriceDecimals),
                                      readNumber(parcel->brokerage(), MoneyDecimals));
    const XMLCashEvent* debit = findCashEvent(buyDate, cost, CashEventType::Debit, code);
    if (debit) removeCashEvent(debit);
    removeParcel(holding, parcel);
    m_capitalRecord.removeDayCapsFrom(buyDate);
    return debit != nullptr;
}

// Compares with the number stored in the sale, with no split applied, unlike the deletion of a
// purchase. If two sales share code, day and number, the first one is deleted.
bool SharePortfolioUser::deleteSellEvent(const String& code, const Date& sellDate, double number)
{
    unsigned index = 0;
    XMLSoldShare* sales = findSoldShare(code, index);
    if (!sales) return false;

    const Decimal shown = Decimal::of(number, NumberDecimals);
    for (unsigned i = 0; i < sales->sellEventCount(); ++i) {
        const XMLSellEvent* candidate = sales->sellEvent(i);
        if (isOnDate(candidate->sellDate(), sellDate) && holdsNumber(candidate->numHeld(), shown, NumberDecimals))
            return removeSale(index, i);
    }
    return false;
}

// Finds the sale by identity and passes its two indexes on; the search changes nothing, so both
// are still valid in removeSale.
bool SharePortfolioUser::deleteSellEvent(const XMLSellEvent* sale)
{
    XMLSoldShares* sold = m_portfolio->soldShares();
    for (unsigned s = 0; s < sold->soldShareCount(); ++s) {
        if (const std::optional<unsigned> position = sold->soldShare(s)->positionOf(sale))
            return removeSale(s, *position);
    }
    throw notOurs("deleteSellEvent", "sale");
}

// Both indexes must be valid, as they are used without a check. A sale has two cash events, the
// debit of its purchase and the credit of its proceeds, and the result is true only if both were
// found. If just one is found, it is still removed and the result is false.
bool SharePortfolioUser::removeSale(unsigned soldShareIndex, unsigned position)
{
    XMLSoldShare* sales = m_portfolio->soldShares()->soldShare(soldShareIndex);
    const XMLSellEvent* sale = sales->sellEvent(position);
    // Everything needed is copied before the sale is removed. A date that
    // cannot be read erases the daily records whole.
    const Date from = earliestDateOf(sale, m_capitalRecord.firstDayCapDate());
    const String code = sales->code()->value();
    const std::optional<Date> buyDate = readDate(sale->buyDate());
    const std::optional<Date> sellDate = readDate(sale->sellDate());
    const SaleCash cash = recordedCashOf(sale);

    // An unreadable date only skips its own search. With a damaged purchase date and a good sale
    // date, the credit can still be removed while the debit stays and the result is false.
    const XMLCashEvent* credit =
        sellDate ? findCashEvent(*sellDate, cash.credit, CashEventType::Credit, code) : nullptr;
    const XMLCashEvent* debit = buyDate ? findCashEvent(*buyDate, cash.debit, CashEventType::Debit, code) : nullptr;
    if (credit) removeCashEvent(credit);
    if (debit) removeCashEvent(debit);

    // The sale pointer must not be used from here on. An entry left without sales is dropped as
    // well, and that shifts the indexes of the entries after it.
    sales->removeSellEvent(position);
    if (sales->sellEventCount() == 0) m_portfolio->soldShares()->removeSoldShare(soldShareIndex);
    m_capitalRecord.removeDayCapsFrom(from);
    return credit && debit;
}

// A dividend that is not in this portfolio gives false with nothing changed, whereas editDividend
// throws.
bool SharePortfolioUser::deleteDividend(XMLDividendEvent* event)
{
    XMLDividends* dividends = m_portfolio->dividends();
    const std::optional<unsigned> position = dividends->positionOf(event);
    if (!position) return false;

    const String code = event->code()->value();
    const std::optional<Date> received = readDate(event->receiveDate());
    bool found = false;
    const Decimal drpShares = readNumber(event->drpShares(), NumberDecimals);
    // The reinvested number decides the kind: zero means a cash credit was booked, anything else a
    // parcel. Without a readable receive date neither is searched, yet the dividend is still
    // removed and the result is false.
    if (received && drpShares.isZero()) {
        // Paid in cash.
        const Decimal amount =
            dividendAmount(readNumber(event->numHeld(), NumberDecimals), readNumber(event->rate(), RateDecimals));
        const XMLCashEvent* credit = findCashEvent(*received, amount, CashEventType::Credit, code);
        found = credit && removeCashEvent(credit);
    } else if (received) {
        // Reinvested: found by the same rule as a correction finds it, so an
        // ordinary purchase of the same code, day and number is never taken for it.
        unsigned index = 0;
        XMLHeldShare* holding = findHeldShare(code, index);
        XMLBuyEvent* parcel =
            holding ? findReinvestedParcel(holding, *received, drpShares, readNumber(event->drpRate(), PriceDecimals))
                    : nullptr;
        if (parcel) removeParcel(holding, parcel);
        found = parcel != nullptr;
    }
    m_capitalRecord.removeDayCapsFrom(received.value_or(m_capitalRecord.firstDayCapDate()));
    // Removed last, because the code, date and amounts above are read from the event. The position
    // is still right, since only cash events and parcels were removed in between.
    dividends->removeDividendEvent(*position);
    return found;
}

// ---------------------------------------------------------------- corrections

bool SharePortfolioUser::editBuyEvent(XMLBuyEvent* parcel, double number, double price, double brokerage,
                                      const String& comment, const Date& newDate, double oldCashValue,
                                      const Date& oldDate)
{
    // Throws for a foreign parcel before anything is written. The code is needed later to
    // recognise the debit and to word its new description.
    const String code = holdingOf(parcel, "editBuyEvent")->code()->value();
    const Decimal shares = Decimal::of(number, NumberDecimals);
    const Decimal unitPrice = Decimal::of(price, PriceDecimals);
    const Decimal fee = Decimal::of(brokerage, MoneyDecimals);
    const Decimal oldCost = Decimal::of(oldCashValue, MoneyDecimals);
    writeParcel(parcel, newDate, shares, unitPrice);
    writeNumber(parcel->brokerage(), fee, MoneyDecimals);
    setCommentIfGiven(parcel, comment);

    // Stays null when no old cost is given, so the result is then false although the parcel itself
    // was corrected.
    XMLCashEvent* debit = nullptr;
    // The purchases table passes 0 when the cost did not change.
    if (oldCost.sign() > 0) debit = findCashEvent(oldDate, oldCost, CashEventType::Debit, code);
    if (debit)
        writeCashEvent(debit, newDate, purchaseCost(shares, unitPrice, fee),
                       purchaseDescription(shares, code, unitPrice));
    m_capitalRecord.removeDayCapsFrom(earlier(oldDate, newDate));
    return debit != nullptr;
}

// Rewrites the sale, then each cash event that the old dates and amounts lead to; one missing
// event does not keep the other from being corrected. Daily records go from the earliest of the
// four dates: with purchase moved from 3 to 5 March and sale from 10 to 1 March, they are erased
// from 1 March.
bool SharePortfolioUser::editSellEvent(XMLSellEvent* sale, double number, double buyPrice, double sellPrice,
                                       double buyBrokerage, double sellBrokerage, const String& comment,
                                       const Date& newBuyDate, const Date& newSellDate, double oldDebitValue,
                                       const Date& oldBuyDate, double oldCreditValue, const Date& oldSellDate)
{
    const String code = soldShareOf(sale, "editSellEvent")->code()->value();
    const Decimal shares = Decimal::of(number, NumberDecimals);
    const Decimal boughtAt = Decimal::of(buyPrice, PriceDecimals);
    const Decimal soldAt = Decimal::of(sellPrice, PriceDecimals);
    const Decimal buyFee = Decimal::of(buyBrokerage, MoneyDecimals);
    const Decimal sellFee = Decimal::of(sellBrokerage, MoneyDecimals);
    const Decimal oldDebit = Decimal::of(oldDebitValue, MoneyDecimals);
    const Decimal oldCredit = Decimal::of(oldCreditValue, MoneyDecimals);
    sale->buyDate()->setValue(dateText(newBuyDate));
    sale->sellDate()->setValue(dateText(newSellDate));
    writeNumber(sale->numHeld(), shares, NumberDecimals);
    writeNumber(sale->buyPrice(), boughtAt, PriceDecimals);
    writeNumber(sale->sellPrice(), soldAt, PriceDecimals);
    writeNumber(sale->buyBrokerage(), buyFee, MoneyDecimals);
    writeNumber(sale->sellBrokerage(), sellFee, MoneyDecimals);
    setCommentIfGiven(sale, comment);

    // The cash events still carry the old figures here, so the values now in the sale would not
    // find them. Both are looked up before either is rewritten, so a rewritten event cannot affect
    // the second search.
    XMLCashEvent* debit = findCashEvent(oldBuyDate, oldDebit, CashEventType::Debit, code);
    XMLCashEvent* credit = findCashEvent(oldSellDate, oldCredit, CashEventType::Credit, code);
    if (debit)
        writeCashEvent(debit, newBuyDate, purchaseCost(shares, boughtAt, buyFee),
                       purchaseDescription(shares, code, boughtAt));
    if (credit)
        writeCashEvent(credit, newSellDate, saleProceeds(shares, soldAt, sellFee),
                       saleDescription(shares, code, soldAt));
    // The purchase normally comes first, but a sale date moved before it must
    // not leave daily records built on the old one.
    m_capitalRecord.removeDayCapsFrom(
        earlier(earlier(oldBuyDate, newBuyDate), earlier(oldSellDate, newSellDate)));
    return debit && credit;
}

// The old and new kinds of payment give four cases. Cash to cash rewrites the credit, cash to
// reinvested swaps it for a parcel, reinvested to reinvested rewrites the parcel, and reinvested
// to cash swaps it for a credit. A false result means the old counterpart was not found; the
// dividend has been rewritten and the daily records erased by then.
bool SharePortfolioUser::editDividend(XMLDividendEvent* event, double number, double rate, long percentFranked,
                                      const Date& newDate, double drpShares, double drpRate,
                                      const String& foreignDividend, double withholdingTax, double oldCashValue,
                                      double oldDrpShares, double oldDrpRate, const Date& oldDate)
{
    checkOwnDividend(event, "editDividend");
    const Decimal shares = Decimal::of(number, NumberDecimals);
    const Decimal perShare = Decimal::of(rate, RateDecimals);
    const Decimal reinvestedShares = Decimal::of(drpShares, NumberDecimals);
    const Decimal reinvestedAt = Decimal::of(drpRate, PriceDecimals);
    const Decimal withheld = Decimal::of(withholdingTax, MoneyDecimals);
    const Decimal oldCredit = Decimal::of(oldCashValue, MoneyDecimals);
    const Decimal oldReinvestedShares = Decimal::of(oldDrpShares, NumberDecimals);
    const Decimal oldReinvestedAt = Decimal::of(oldDrpRate, PriceDecimals);
    writeDividend(event, newDate, shares, perShare, percentFranked, reinvestedShares, reinvestedAt, foreignDividend,
                  withheld);

    const String code = event->code()->value();
    const String description = dividendDescription(code, perShare, shares);
    const bool reinvested = !reinvestedShares.isZero();
    // Erased before a new credit asks for a save, so the daily records saved
    // with it never hold days built on the old dividend.
    m_capitalRecord.removeDayCapsFrom(earlier(oldDate, newDate));

    // The old kind comes from the caller's old cash value, because the event already holds the new
    // figures. An old value of 25.00 searches for a credit, while 0 leads to the search for a
    // parcel below.
    if (oldCredit.sign() > 0) {
        XMLCashEvent* credit = findCashEvent(oldDate, oldCredit, CashEventType::Credit, code);
        // No replacement is booked when the old credit is missing, so an unmatched credit cannot
        // end up beside a second entry for the same dividend.
        if (!credit) return false;
        if (reinvested) {
            removeCashEvent(credit);
            appendParcel(code, newDate, reinvestedShares, reinvestedAt, Decimal(), description);
        } else {
            writeCashEvent(credit, newDate, dividendAmount(shares, perShare), description);
        }
        return true;
    }

    unsigned index = 0;
    XMLHeldShare* holding = findHeldShare(code, index);
    XMLBuyEvent* parcel =
        holding ? findReinvestedParcel(holding, oldDate, oldReinvestedShares, oldReinvestedAt) : nullptr;
    // Covers both a missing holding and a holding without a matching parcel; no new credit is
    // booked in either case.
    if (!parcel) return false;
    if (reinvested) {
        writeParcel(parcel, newDate, reinvestedShares, reinvestedAt);
    } else {
        // The holding may disappear with this parcel, so it is not touched afterwards; the new
        // credit needs only values copied earlier.
        removeParcel(holding, parcel);
        recordCashEvent(newDate, dividendAmount(shares, perShare), CashEventType::Credit, description);
    }
    return true;
}

} // namespace Korvel
