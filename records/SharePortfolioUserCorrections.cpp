// Deleting and correcting purchases, sales and dividends of SharePortfolioUser,
// each together with the cash event or reinvested parcel paired with it.
#include "records/SharePortfolioUser.h"

#include "foundation/Exception.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUserRules.h"
#include "records/SplitAdjustments.h"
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

const String foreignDividendRef(u"ForeignDividend");
const String withholdingTaxRef(u"WithholdingTax");
const String reinvestmentMark(u"DIVIDEND");

double numberOf(const XMLElement* child)
{
    return child->doubleValue();
}

Exception notOurs(const char* operation, const char* what)
{
    return Exception(String("SharePortfolioUser::") + operation + " - the " + what +
                     " is not one of this portfolio's");
}

void writeParcel(XMLBuyEvent* parcel, const Date& date, double number, double price)
{
    parcel->buyDate()->setValue(dateText(date));
    parcel->numHeld()->setValue(numberText(number, NumberDecimals));
    parcel->buyPrice()->setValue(numberText(price, PriceDecimals));
}

} // namespace

// ---------------------------------------------------------------- helpers

bool SharePortfolioUser::removeParcel(XMLHeldShare* holding, const XMLBuyEvent* parcel)
{
    if (const std::optional<unsigned> position = holding->positionOf(parcel)) holding->removeBuyEvent(*position);
    if (holding->buyEventCount() != 0) return false;
    // A holding without parcels cannot be written; it goes with its last one.
    XMLHeldShares* held = m_portfolio->heldShares();
    const std::optional<unsigned> position = held->positionOf(holding);
    if (!position) return false;
    held->removeHeldShare(*position);
    return true;
}

XMLBuyEvent* SharePortfolioUser::findReinvestedParcel(XMLHeldShare* holding, const Date& date, double drpShares,
                                                      double drpRate)
{
    for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
        XMLBuyEvent* parcel = holding->buyEvent(i);
        if (isOnDate(parcel->buyDate(), date) && equalAt(numberOf(parcel->numHeld()), drpShares, ComparisonDecimals) &&
            equalAt(numberOf(parcel->buyPrice()), drpRate, ComparisonDecimals) &&
            equalAt(numberOf(parcel->brokerage()), 0.0, ComparisonDecimals) &&
            commentOf(parcel).find(reinvestmentMark) != String::npos)
            return parcel;
    }
    return nullptr;
}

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

void SharePortfolioUser::checkOwnDividend(const XMLDividendEvent* event, const char* operation) const
{
    if (!m_portfolio->dividends()->positionOf(event)) throw notOurs(operation, "dividend");
}

// ---------------------------------------------------------------- deletions

bool SharePortfolioUser::deleteBuyEvent(const String& code, const Date& buyDate, double number)
{
    unsigned index = 0;
    XMLHeldShare* holding = findHeldShare(code, index);
    if (!holding) return false;

    // The purchases table shows the number as it stands today, splits applied.
    const Date today;
    XMLBuyEvent* parcel = nullptr;
    for (unsigned i = 0; i < holding->buyEventCount() && !parcel; ++i) {
        XMLBuyEvent* candidate = holding->buyEvent(i);
        if (!isOnDate(candidate->buyDate(), buyDate)) continue;
        double adjustedNumber = 0.0;
        double unusedPrice = 0.0;
        adjustedBuyEvent(candidate, today, adjustedNumber, unusedPrice, true);
        if (equalAt(adjustedNumber, number, ComparisonDecimals)) parcel = candidate;
    }
    if (!parcel) return false;

    const double cost =
        numberOf(parcel->numHeld()) * numberOf(parcel->buyPrice()) + numberOf(parcel->brokerage());
    const XMLCashEvent* debit = findCashEvent(buyDate, cost, CashEventType::Debit, code);
    if (debit) removeCashEvent(debit);
    removeParcel(holding, parcel);
    m_capitalRecord.removeDayCapsFrom(buyDate);
    return debit != nullptr;
}

bool SharePortfolioUser::deleteSellEvent(const String& code, const Date& sellDate, double number)
{
    unsigned index = 0;
    XMLSoldShare* sales = findSoldShare(code, index);
    if (!sales) return false;

    unsigned position = 0;
    const XMLSellEvent* sale = nullptr;
    for (unsigned i = 0; i < sales->sellEventCount() && !sale; ++i) {
        const XMLSellEvent* candidate = sales->sellEvent(i);
        if (isOnDate(candidate->sellDate(), sellDate) &&
            equalAt(numberOf(candidate->numHeld()), number, ComparisonDecimals)) {
            sale = candidate;
            position = i;
        }
    }
    if (!sale) return false;

    // Everything needed is copied before the sale is removed.
    const std::optional<Date> buyDate = readDate(sale->buyDate());
    const double sold = numberOf(sale->numHeld());
    const double proceeds = sold * numberOf(sale->sellPrice()) - numberOf(sale->sellBrokerage());
    const double cost = sold * numberOf(sale->buyPrice()) + numberOf(sale->buyBrokerage());

    const XMLCashEvent* credit = findCashEvent(sellDate, proceeds, CashEventType::Credit, code);
    const XMLCashEvent* debit = buyDate ? findCashEvent(*buyDate, cost, CashEventType::Debit, code) : nullptr;
    if (credit) removeCashEvent(credit);
    if (debit) removeCashEvent(debit);

    sales->removeSellEvent(position);
    if (sales->sellEventCount() == 0) m_portfolio->soldShares()->removeSoldShare(index);
    // A purchase date that cannot be read erases the daily records whole.
    m_capitalRecord.removeDayCapsFrom(buyDate.value_or(m_capitalRecord.firstDayCapDate()));
    return credit && debit;
}

bool SharePortfolioUser::deleteDividend(XMLDividendEvent* event)
{
    XMLDividends* dividends = m_portfolio->dividends();
    const std::optional<unsigned> position = dividends->positionOf(event);
    if (!position) return false;

    const String code = event->code()->value();
    const std::optional<Date> received = readDate(event->receiveDate());
    bool found = false;
    if (received && equalAt(numberOf(event->drpShares()), 0.0, ComparisonDecimals)) {
        // Paid in cash.
        const double amount = numberOf(event->numHeld()) * numberOf(event->rate());
        const XMLCashEvent* credit = findCashEvent(*received, amount, CashEventType::Credit, code);
        found = credit && removeCashEvent(credit);
    } else if (received) {
        // Reinvested: found by the same rule as a correction finds it, so an
        // ordinary purchase of the same code, day and number is never taken for it.
        unsigned index = 0;
        XMLHeldShare* holding = findHeldShare(code, index);
        XMLBuyEvent* parcel = holding ? findReinvestedParcel(holding, *received, numberOf(event->drpShares()),
                                                             numberOf(event->drpRate()))
                                      : nullptr;
        if (parcel) removeParcel(holding, parcel);
        found = parcel != nullptr;
    }
    m_capitalRecord.removeDayCapsFrom(received.value_or(m_capitalRecord.firstDayCapDate()));
    dividends->removeDividendEvent(*position);
    return found;
}

// ---------------------------------------------------------------- corrections

bool SharePortfolioUser::editBuyEvent(XMLBuyEvent* parcel, double number, double price, double brokerage,
                                      const String& comment, const Date& newDate, double oldCashValue,
                                      const Date& oldDate)
{
    const String code = holdingOf(parcel, "editBuyEvent")->code()->value();
    writeParcel(parcel, newDate, number, price);
    parcel->brokerage()->setValue(numberText(brokerage, MoneyDecimals));
    setCommentIfGiven(parcel, comment);

    XMLCashEvent* debit = nullptr;
    // The purchases table passes 0 when the cost did not change.
    if (oldCashValue > 0) debit = findCashEvent(oldDate, oldCashValue, CashEventType::Debit, code);
    if (debit) writeCashEvent(debit, newDate, number * price + brokerage, purchaseDescription(number, code, price));
    m_capitalRecord.removeDayCapsFrom(earlier(oldDate, newDate));
    return debit != nullptr;
}

bool SharePortfolioUser::editSellEvent(XMLSellEvent* sale, double number, double buyPrice, double sellPrice,
                                       double buyBrokerage, double sellBrokerage, const String& comment,
                                       const Date& newBuyDate, const Date& newSellDate, double oldDebitValue,
                                       const Date& oldBuyDate, double oldCreditValue, const Date& oldSellDate)
{
    const String code = soldShareOf(sale, "editSellEvent")->code()->value();
    sale->buyDate()->setValue(dateText(newBuyDate));
    sale->sellDate()->setValue(dateText(newSellDate));
    sale->numHeld()->setValue(numberText(number, NumberDecimals));
    sale->buyPrice()->setValue(numberText(buyPrice, PriceDecimals));
    sale->sellPrice()->setValue(numberText(sellPrice, PriceDecimals));
    sale->buyBrokerage()->setValue(numberText(buyBrokerage, MoneyDecimals));
    sale->sellBrokerage()->setValue(numberText(sellBrokerage, MoneyDecimals));
    setCommentIfGiven(sale, comment);

    XMLCashEvent* debit = findCashEvent(oldBuyDate, oldDebitValue, CashEventType::Debit, code);
    XMLCashEvent* credit = findCashEvent(oldSellDate, oldCreditValue, CashEventType::Credit, code);
    if (debit)
        writeCashEvent(debit, newBuyDate, number * buyPrice + buyBrokerage,
                       purchaseDescription(number, code, buyPrice));
    if (credit)
        writeCashEvent(credit, newSellDate, number * sellPrice - sellBrokerage,
                       saleDescription(number, code, sellPrice));
    // The purchase normally comes first, but a sale date moved before it must
    // not leave daily records built on the old one.
    m_capitalRecord.removeDayCapsFrom(
        earlier(earlier(oldBuyDate, newBuyDate), earlier(oldSellDate, newSellDate)));
    return debit && credit;
}

bool SharePortfolioUser::editDividend(XMLDividendEvent* event, double number, double rate, long percentFranked,
                                      const Date& newDate, double drpShares, double drpRate,
                                      const String& foreignDividend, double withholdingTax, double oldCashValue,
                                      double oldDrpShares, double oldDrpRate, const Date& oldDate)
{
    checkOwnDividend(event, "editDividend");
    event->receiveDate()->setValue(dateText(newDate));
    event->numHeld()->setValue(numberText(number, NumberDecimals));
    event->rate()->setValue(numberText(rate, RateDecimals));
    event->percentFranked()->setValue(String::fromLong(percentFranked));
    event->drpShares()->setValue(numberText(drpShares, NumberDecimals));
    event->drpRate()->setValue(numberText(drpRate, PriceDecimals));
    setOptionalTextIfGiven(event, foreignDividendRef, foreignDividend);
    if (!equalAt(withholdingTax, 0.0, MoneyDecimals))
        setOptionalTextIfGiven(event, withholdingTaxRef, numberText(withholdingTax, MoneyDecimals));

    const String code = event->code()->value();
    const String description = dividendDescription(code, rate, number);
    const bool reinvested = !equalAt(drpShares, 0.0, ComparisonDecimals);
    // Erased before a new credit asks for a save, so the daily records saved
    // with it never hold days built on the old dividend.
    m_capitalRecord.removeDayCapsFrom(earlier(oldDate, newDate));

    if (oldCashValue > 0) {
        XMLCashEvent* credit = findCashEvent(oldDate, oldCashValue, CashEventType::Credit, code);
        if (!credit) return false;
        if (reinvested) {
            removeCashEvent(credit);
            addBuyEvent(code, newDate, drpShares, drpRate, 0.0, description);
        } else {
            writeCashEvent(credit, newDate, number * rate, description);
        }
        return true;
    }

    unsigned index = 0;
    XMLHeldShare* holding = findHeldShare(code, index);
    XMLBuyEvent* parcel = holding ? findReinvestedParcel(holding, oldDate, oldDrpShares, oldDrpRate) : nullptr;
    if (!parcel) return false;
    if (reinvested) {
        writeParcel(parcel, newDate, drpShares, drpRate);
    } else {
        removeParcel(holding, parcel);
        addCashCredit(newDate, number * rate, CashEventType::Credit, description);
    }
    return true;
}

} // namespace Korvel
