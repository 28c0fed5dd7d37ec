/*
 * Lists, in words for the user, the values in the records that the bookkeeping cannot take. The
 * constructor does all the work: it compares the portfolio names first, then walks each
 * portfolio's holdings, sales, dividends and cash in that order, which is also the order of the
 * lines. Each walk builds a Record saying where a value stands and hands it with the value to the
 * small checks, which call add only on a fault. A fault does not end the walk, so one record can
 * give several lines. The records are only read, never changed.
 */
#include "records/InvalidRecordValues.h"

#include "foundation/Date.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "records/Decimal.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <map>

namespace Korvel {

using namespace PortfolioRules;

namespace {

// Whole numbers: a split factor, a cash entry's type, a percentage franked.
const int wholeNumber = 0;
const ElementName cashValueRef(u"Value");
const ElementName cashTypeRef(u"Type");

String quoted(const String& text)
{
    return String(u"\"") + text + u"\"";
}

} // namespace

InvalidRecordValues::InvalidRecordValues(const XMLPortfolios& records)
{
    // Done once for all the records, since a shared name shows only when the portfolios are seen
    // together.
    checkNames(records);
    for (unsigned i = 0; i < records.portfolioCount(); ++i) {
        const XMLSharePortfolio& portfolio = *records.portfolio(i);
        checkHoldings(portfolio);
        checkSales(portfolio);
        checkDividends(portfolio);
        checkCash(portfolio);
    }
}

void InvalidRecordValues::checkNames(const XMLPortfolios& records)
{
    // The map gives one line for each shared name, in the order of the names: three portfolios
    // called Main give a single line that begins with 3, not three lines.
    std::map<String, unsigned> portfoliosNamed;
    for (unsigned i = 0; i < records.portfolioCount(); ++i) ++portfoliosNamed[records.portfolio(i)->name()->value()];
    for (const auto& [name, count] : portfoliosNamed)
        if (count > 1)
            m_lines.push_back(String::fromLong(long(count)) + u" portfolios have the name " + quoted(name));
}

// Gives, for instance, Main, holding of ABC, and for dated records adds the date's text just as
// recorded, so even an unreadable date helps to find the record. The date is tested as a pointer:
// an empty date text still adds the word on.
String InvalidRecordValues::Record::text() const
{
    String words = portfolio + u", " + kind + u" " + (quoteSubject ? quoted(subject) : subject);
    if (date) words += String(u" on ") + *date;
    return words;
}

void InvalidRecordValues::checkHoldings(const XMLSharePortfolio& portfolio)
{
    const String& name = portfolio.name()->value();
    const XMLHeldShares* held = portfolio.heldShares();
    for (unsigned h = 0; h < held->heldShareCount(); ++h) {
        const XMLHeldShare* holding = held->heldShare(h);
        // A Record refers to the strings of the elements and copies none, so it must not outlive
        // them. The purchases below share this one's subject but bring their own date.
        const Record record{name, u"holding of", holding->code()->value(), nullptr, false};
        checkNumber(record, u"lowest price", holding->minPrice(), PriceDecimals);
        checkNumber(record, u"highest price", holding->maxPrice(), PriceDecimals);
        checkNumber(record, u"portfolio maximum", holding->portfolioMax(), PriceDecimals);
        for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
            const XMLBuyEvent* parcel = holding->buyEvent(i);
            checkPurchase(Record{name, u"purchase of", record.subject, &parcel->buyDate()->value(), false}, *parcel);
        }
    }
}

// Each field is checked on its own, whatever the others gave. Only the number of shares is refused
// for being negative; price and brokerage need only be numbers that fit their decimals.
void InvalidRecordValues::checkPurchase(const Record& record, const XMLBuyEvent& parcel)
{
    checkDate(record, u"date", parcel.buyDate());
    checkShares(record, u"number of shares", parcel.numHeld());
    checkNumber(record, u"price", parcel.buyPrice(), PriceDecimals);
    checkNumber(record, u"brokerage", parcel.brokerage(), MoneyDecimals);
    for (unsigned i = 0; i < parcel.adjustmentCount(); ++i) checkSplit(record, *parcel.adjustment(i));
}

void InvalidRecordValues::checkSales(const XMLSharePortfolio& portfolio)
{
    const String& name = portfolio.name()->value();
    const XMLSoldShares* sold = portfolio.soldShares();
    for (unsigned s = 0; s < sold->soldShareCount(); ++s) {
        const XMLSoldShare* sales = sold->soldShare(s);
        for (unsigned i = 0; i < sales->sellEventCount(); ++i) {
            const XMLSellEvent* sale = sales->sellEvent(i);
            // The sale date, not the purchase date, names the sale in its lines. The temporary
            // Record lasts until the call returns, which is enough as the checks do not keep it.
            checkSale(Record{name, u"sale of", sales->code()->value(), &sale->sellDate()->value(), false}, *sale);
        }
    }
}

void InvalidRecordValues::checkSale(const Record& record, const XMLSellEvent& sale)
{
    checkDate(record, u"purchase date", sale.buyDate());
    checkDate(record, u"sale date", sale.sellDate());
    checkShares(record, u"number of shares", sale.numHeld());
    checkNumber(record, u"purchase price", sale.buyPrice(), PriceDecimals);
    checkNumber(record, u"sale price", sale.sellPrice(), PriceDecimals);
    checkNumber(record, u"purchase brokerage", sale.buyBrokerage(), MoneyDecimals);
    checkNumber(record, u"sale brokerage", sale.sellBrokerage(), MoneyDecimals);
    for (unsigned i = 0; i < sale.adjustmentCount(); ++i) checkSplit(record, *sale.adjustment(i));
}

// A split has no Record of its own: its faults are told under the purchase or sale that carries
// it, and the field names begin with split to set them apart from that record's own date.
void InvalidRecordValues::checkSplit(const Record& record, const XMLSplitAdjustment& split)
{
    checkDate(record, u"split date", split.startDate());
    checkNumber(record, u"split factor", split.factor(), wholeNumber);
}

void InvalidRecordValues::checkDividends(const XMLSharePortfolio& portfolio)
{
    const XMLDividends* dividends = portfolio.dividends();
    for (unsigned i = 0; i < dividends->dividendEventCount(); ++i) {
        const XMLDividendEvent* dividend = dividends->dividendEvent(i);
        const Record record{portfolio.name()->value(), u"dividend of", dividend->code()->value(),
                            &dividend->receiveDate()->value(), false};
        checkDate(record, u"date", dividend->receiveDate());
        checkShares(record, u"number of shares", dividend->numHeld());
        checkNumber(record, u"rate", dividend->rate(), RateDecimals);
        checkNumber(record, u"percentage franked", dividend->percentFranked(), wholeNumber);
        checkShares(record, u"reinvested shares", dividend->drpShares());
        checkNumber(record, u"reinvestment price", dividend->drpRate(), PriceDecimals);
        // This element may be absent, so it is counted before the first one is fetched; a dividend
        // without it is no fault.
        if (dividend->subElementCount(withholdingTaxRef) > 0)
            checkNumber(record, u"withholding tax", dividend->subElement(withholdingTaxRef, 0), MoneyDecimals);
    }
}

void InvalidRecordValues::checkCash(const XMLSharePortfolio& portfolio)
{
    const XMLCashReserve* cash = portfolio.cashReserve();
    for (unsigned i = 0; i < cash->cashEventCount(); ++i) {
        const XMLCashEvent* entry = cash->cashEvent(i);
        // The description is free text, unlike a code, so it is quoted to show where it begins and
        // ends.
        const Record record{portfolio.name()->value(), u"cash entry", entry->description()->value(),
                            &entry->date()->value(), true};
        checkDate(record, u"date", entry->date());
        // Money going out is written as the amount that leaves the reserve,
        // the kind giving the direction; money coming in may be negative.
        const XMLElement* amount = entry->subElement(cashValueRef, 0);
        // An amount of -5 passes for a credit, but is listed as negative for an entry that is not
        // one.
        if (entry->isCredit()) checkNumber(record, u"amount", amount, MoneyDecimals);
        else checkNotNegative(record, u"amount", amount, MoneyDecimals);
        checkNumber(record, u"type", entry->subElement(cashTypeRef, 0), wholeNumber);
    }
}

void InvalidRecordValues::checkDate(const Record& record, const char16_t* field, const XMLElement* date)
{
    if (!Date::namesCalendarDay(date->value(), 0)) add(record, field, date, u"is no day of the calendar");
}

// Each text is read once: a long history holds hundreds of thousands of them.
std::optional<double> InvalidRecordValues::checkNumber(const Record& record, const char16_t* field,
                                                       const XMLElement* number, int decimals)
{
    // Must come before the reading below, which would otherwise decide whether an empty text is a
    // number.
    if (number->value().empty()) return 0.0;
    const std::optional<double> value = number->value().wholeDouble();
    // The order matters: the value may be looked at only once it is known to be there. A text gets
    // one fault here at most.
    if (!value) add(record, field, number, u"is no number");
    // The bookkeeping reads every number at its decimals; a value it cannot
    // hold there stops it.
    else if (!Decimal::canHold(*value, decimals)) add(record, field, number, u"is too large");
    else return value;
    // Reached only after a fault was added. Answering none rather than 0 lets checkNotNegative
    // tell a faulty text from a number and leave it alone.
    return std::nullopt;
}

void InvalidRecordValues::checkShares(const Record& record, const char16_t* field, const XMLElement* number)
{
    checkNotNegative(record, field, number, NumberDecimals);
}

void InvalidRecordValues::checkNotNegative(const Record& record, const char16_t* field, const XMLElement* number,
                                           int decimals)
{
    const std::optional<double> value = checkNumber(record, field, number, decimals);
    // The sign is judged only when checkNumber found no fault, so no value is listed twice: abc is
    // only no number, and -3 only negative. The number is compared as read, before any rounding,
    // so -0.001 is negative too.
    if (value && *value < 0) add(record, field, number, u"is negative");
}

// Each line but those for shared names is made here, such as Main, holding of ABC: lowest price
// "abc" is no number. The value's own text is quoted, not the number read from it, so that the
// user can find it in the records.
void InvalidRecordValues::add(const Record& record, const char16_t* field, const XMLElement* value,
                              const char16_t* fault)
{
    m_lines.push_back(record.text() + u": " + field + u" " + quoted(value->value()) + u" " + fault);
}

} // namespace Korvel
