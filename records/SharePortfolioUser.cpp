/*
 * Ties a portfolio's daily capital record to the life of this object, loading it on construction
 * and saving it on destruction, and answers queries about the current date in between. Share value
 * and cash come from that daily record, while the number held and the lookups by code walk the
 * portfolio's element in the records tree. The first event date is asked of the capital record,
 * which is handed this object so that it can have the events read.
 */
#include "records/SharePortfolioUser.h"

#include "records/ValuationMemory.h"

#include "foundation/Exception.h"
#include "records/SharePortfolioUserRules.h"
#include "records/ValuationMemory.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

namespace Korvel {

using namespace PortfolioRules;

// The name is read through the pointer before the body runs, so the portfolio must not be null.
SharePortfolioUser::SharePortfolioUser(XMLSharePortfolio* portfolio)
    : m_portfolio(portfolio), m_capitalRecord(portfolio->name()->value())
{
    m_capitalRecord.load();
}

SharePortfolioUser::~SharePortfolioUser()
{
    // A destructor is noexcept by default, so an Exception leaving it would end the program.
    try {
        m_capitalRecord.save();
    } catch (const Exception&) {
        // The daily records are derived data, rebuilt from the portfolio
        // records at the next start; nothing the user entered is lost, and a
        // destructor has no one left to report to.
    }
}

std::optional<double> SharePortfolioUser::shareValueToday() const
{
    const Date today;
    // Asked before hasDayCapFor, since a day still awaited may have no record and would otherwise
    // pass for a true 0.
    if (m_capitalRecord.awaitsDay(today)) return std::nullopt;
    if (!m_capitalRecord.hasDayCapFor(today)) return 0.0;
    const XMLDayCap* dayCap = m_capitalRecord.dayCapFor(today);
    double value = 0.0;
    for (unsigned i = 0; i < dayCap->shareValCount(); ++i) {
        const XMLShareVal* share = dayCap->shareVal(i);
        // Holdings of 100 at 2.50 and 40 at 10.00 give 250 + 400 = 650, summed in doubles.
        value += share->number()->doubleValue() * share->price()->doubleValue();
    }
    return value;
}

std::optional<double> SharePortfolioUser::cashTotalToday() const
{
    const Date today;
    if (m_capitalRecord.awaitsDay(today)) return std::nullopt;
    if (!m_capitalRecord.hasDayCapFor(today)) return 0.0;
    return m_capitalRecord.dayCapFor(today)->cashTotal()->doubleValue();
}

double SharePortfolioUser::numberHeld(const String& code) const
{
    unsigned index = 0;
    const XMLHeldShare* holding = findHeldShare(code, index);
    if (!holding) return 0.0;
    const Date today;
    // Parcels are added as Decimal and converted once at the end, so three of 0.10 make exactly
    // 0.30 before the conversion.
    Decimal total(0, NumberDecimals);
    for (unsigned i = 0; i < holding->buyEventCount(); ++i) total = total + heldNumber(holding->buyEvent(i), today);
    return total.toDouble();
}

Date SharePortfolioUser::earliestEventDate() const
{
    const std::optional<Date> first = firstEventDate();
    return first ? *first : Date();
}

std::optional<Date> SharePortfolioUser::firstEventDate() const
{
    return m_capitalRecord.firstEventDate(*this);
}

std::optional<Date> SharePortfolioUser::findFirstEventDate() const
{
    std::optional<Date> earliest;
    auto consider = [&earliest](const XMLElement* dateChild) {
        const Date date = dateChild->dateValue();
        // The empty optional lets the first date in whatever it is; after that only a strictly
        // earlier one replaces it.
        if (!earliest || date < *earliest) earliest = date;
    };
    const XMLHeldShares* held = m_portfolio->heldShares();
    for (unsigned h = 0; h < held->heldShareCount(); ++h) {
        const XMLHeldShare* holding = held->heldShare(h);
        for (unsigned i = 0; i < holding->buyEventCount(); ++i) consider(holding->buyEvent(i)->buyDate());
    }
    const XMLSoldShares* sold = m_portfolio->soldShares();
    for (unsigned s = 0; s < sold->soldShareCount(); ++s) {
        const XMLSoldShare* sales = sold->soldShare(s);
        // The purchase date counts here, not the sale's: a parcel bought on 3 March and sold on 10
        // May puts 3 March forward, even when no held parcel has that date.
        for (unsigned i = 0; i < sales->sellEventCount(); ++i) consider(sales->sellEvent(i)->buyDate());
    }
    const XMLCashReserve* cash = m_portfolio->cashReserve();
    for (unsigned i = 0; i < cash->cashEventCount(); ++i) consider(cash->cashEvent(i)->date());
    return earliest;
}

const XMLHeldShare* SharePortfolioUser::findHeldShare(const String& code, unsigned& index) const
{
    const XMLHeldShares* held = m_portfolio->heldShares();
    for (unsigned i = 0; i < held->heldShareCount(); ++i) {
        if (held->heldShare(i)->code()->value() != code) continue;
        // Written only on a match, so a caller must test the returned pointer before using the
        // index.
        index = i;
        return held->heldShare(i);
    }
    return nullptr;
}

XMLHeldShare* SharePortfolioUser::findHeldShare(const String& code, unsigned& index)
{
    // The cast to const selects the other overload; without it this function would call itself
    // without end. The const_cast only takes off constness added here, as m_portfolio points to a
    // non-const element.
    return const_cast<XMLHeldShare*>(static_cast<const SharePortfolioUser*>(this)->findHeldShare(code, index));
}

// The index is a position in the SoldShares list and does not fit the HeldShares list, even for
// the same code.
const XMLSoldShare* SharePortfolioUser::findSoldShare(const String& code, unsigned& index) const
{
    const XMLSoldShares* sold = m_portfolio->soldShares();
    for (unsigned i = 0; i < sold->soldShareCount(); ++i) {
        if (sold->soldShare(i)->code()->value() != code) continue;
        index = i;
        return sold->soldShare(i);
    }
    return nullptr;
}

XMLSoldShare* SharePortfolioUser::findSoldShare(const String& code, unsigned& index)
{
    return const_cast<XMLSoldShare*>(static_cast<const SharePortfolioUser*>(this)->findSoldShare(code, index));
}

} // namespace Korvel
