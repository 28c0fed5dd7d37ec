/*
 * Builds a known portfolio before each test and turns the records that an operation leaves behind
 * into short texts and figures a test can compare. SetUp empties the data folder, fixes the date,
 * creates the portfolio and a daily record for each day of the range, then calls startWatching.
 * The builder methods write straight into the portfolio element, on which the bookkeeping object
 * in user also works, so both see the same records. A test that prepares with operations of its
 * own calls startWatching again before the one it examines, since erasedFrom and the counts in ui
 * cover everything since the last such call.
 */
#include "PortfolioBook.h"

#include "support/RecordsBuilders.h"

#include "foundation/Platform.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <filesystem>
#include <stdexcept>

namespace Korvel::Test {

// The range ends a month after today, so that erasing from a day later than today can be seen as
// well.
const Date PortfolioBook::firstRecordedDay(2006, 1, 1);
const Date PortfolioBook::lastRecordedDay(2006, 7, 31);
const Date PortfolioBook::today(2006, 6, 30);

namespace {

std::string valueText(const XMLElement* element)
{
    return element->value().toUTF8();
}

// Appends the comment first, then the splits in their recorded order. The accessor is passed in
// because buy and sell events are cast to their own types to reach adjustment(i). A comment "gift"
// and one split on 1/3/2006 with factor text 2 give " [gift] split 1/3/2006 x2".
std::string commentAndSplits(const XMLElement* event, unsigned splitCount,
                             const XMLSplitAdjustment* (*split)(const XMLElement*, unsigned))
{
    std::string line;
    if (event->subElementCount(u"Comment") > 0) line += " [" + valueText(event->subElement(u"Comment", 0)) + "]";
    for (unsigned i = 0; i < splitCount; ++i) {
        const XMLSplitAdjustment* adjustment = split(event, i);
        line += " split " + valueText(adjustment->startDate()) + " x" + valueText(adjustment->factor());
    }
    return line;
}

// The cast is unchecked, so this may only be paired with an XMLBuyEvent, as lots does.
const XMLSplitAdjustment* buySplit(const XMLElement* event, unsigned i)
{
    return static_cast<const XMLBuyEvent*>(event)->adjustment(i);
}

const XMLSplitAdjustment* sellSplit(const XMLElement* event, unsigned i)
{
    return static_cast<const XMLSellEvent*>(event)->adjustment(i);
}

} // namespace

void PortfolioBook::SetUp()
{
    const std::string dataFolder = Platform::Instance()->dataDirectory(ui.productName()).toUTF8();
    // Only the entries are removed; the folder itself stays.
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) std::filesystem::remove_all(entry.path());
    Date::setViewDate(today);
    portfolio = addPortfolio(root, u"Main");
    user = std::make_unique<SharePortfolioUser>(portfolio);
    // Gives all 212 days a record with zero cash, so a day missing later was erased by an
    // operation.
    for (Date d = firstRecordedDay; d <= lastRecordedDay; d = Date(d.julianDay() + 1))
        setDayCash(user->capitalRecord().dayCapForCreate(d), 0, 0);
    startWatching();
}

void PortfolioBook::TearDown()
{
    // The bookkeeping object goes while the portfolio it was built on still exists in root and the
    // view date is still fixed.
    user.reset();
    Date::resetViewDate();
}

// A code without a holding gives an empty list, where holding() throws, so a test can state that
// nothing is left.
std::vector<std::string> PortfolioBook::lots(const String& code) const
{
    std::vector<std::string> result;
    unsigned index = 0;
    const XMLHeldShare* holding = user->findHeldShare(code, index);
    if (!holding) return result;
    for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
        const XMLBuyEvent* lot = holding->buyEvent(i);
        // The stored texts are used, so their decimals count: 1000 shares at 1.2345 with 29.95
        // brokerage read "3/7/2006 1000.00 @ 1.2345 + 29.95".
        result.push_back(valueText(lot->buyDate()) + " " + valueText(lot->numHeld()) + " @ " + valueText(lot->buyPrice()) + " + " +
                         valueText(lot->brokerage()) + commentAndSplits(lot, lot->adjustmentCount(), buySplit));
    }
    return result;
}

std::vector<std::string> PortfolioBook::sales(const String& code) const
{
    std::vector<std::string> result;
    unsigned index = 0;
    const XMLSoldShare* sold = user->findSoldShare(code, index);
    if (!sold) return result;
    for (unsigned i = 0; i < sold->sellEventCount(); ++i) {
        const XMLSellEvent* sale = sold->sellEvent(i);
        result.push_back(valueText(sale->buyDate()) + ".." + valueText(sale->sellDate()) + " " + valueText(sale->numHeld()) + " @ " +
                         valueText(sale->buyPrice()) + " + " + valueText(sale->buyBrokerage()) + " sold @ " +
                         valueText(sale->sellPrice()) + " - " + valueText(sale->sellBrokerage()) +
                         commentAndSplits(sale, sale->adjustmentCount(), sellSplit));
    }
    return result;
}

std::vector<std::string> PortfolioBook::cash() const
{
    std::vector<std::string> result;
    const XMLCashReserve* reserve = portfolio->cashReserve();
    for (unsigned i = 0; i < reserve->cashEventCount(); ++i) {
        const XMLCashEvent* event = reserve->cashEvent(i);
        // The type comes before the value here, unlike in the file: a deposit reads "30/6/2006 4
        // 5000.00 DEPOSIT opening balance".
        result.push_back(valueText(event->date()) + " " + valueText(event->typeElement()) + " " +
                         valueText(event->subElement(u"Value", 0)) + " " + valueText(event->description()));
    }
    return result;
}

Decimal PortfolioBook::cashBalance() const
{
    Decimal balance(0, 2);
    const XMLCashReserve* reserve = portfolio->cashReserve();
    for (unsigned i = 0; i < reserve->cashEventCount(); ++i) {
        const XMLCashEvent* event = reserve->cashEvent(i);
        // Each value is taken to two decimals before it is added, so binary fractions do not pile
        // up: 5000.00 less a debit of 1264.45 leaves 3735.55.
        const Decimal value = Decimal::of(event->subElement(u"Value", 0)->doubleValue(), 2);
        balance = event->isCredit() ? balance + value : balance - value;
    }
    return balance;
}

XMLHeldShare* PortfolioBook::holding(const String& code)
{
    unsigned index = 0;
    XMLHeldShare* found = user->findHeldShare(code, index);
    if (!found) throw std::logic_error("no holding of " + code.toUTF8());
    return found;
}

XMLBuyEvent* PortfolioBook::firstLot(const String& code)
{
    return holding(code)->buyEvent(0);
}

XMLSellEvent* PortfolioBook::firstSale(const String& code)
{
    unsigned index = 0;
    XMLSoldShare* sales = user->findSoldShare(code, index);
    if (!sales) throw std::logic_error("no sale of " + code.toUTF8());
    return sales->sellEvent(0);
}

// Each pass removes index 0 and the rest move down, so the loops end when the counts reach zero.
void PortfolioBook::emptyPortfolio()
{
    while (portfolio->heldShares()->heldShareCount() > 0) portfolio->heldShares()->removeHeldShare(0);
    while (portfolio->soldShares()->soldShareCount() > 0) portfolio->soldShares()->removeSoldShare(0);
    while (portfolio->cashReserve()->cashEventCount() > 0) portfolio->cashReserve()->removeCashEvent(0);
    while (portfolio->dividends()->dividendEventCount() > 0) portfolio->dividends()->removeDividendEvent(0);
}

// Reports the first gap only; records that exist or are missing after it are not looked at, nor
// are days outside the range.
std::string PortfolioBook::erasedFrom() const
{
    for (Date d = firstRecordedDay; d <= lastRecordedDay; d = Date(d.julianDay() + 1))
        if (!user->capitalRecord().hasDayCapFor(d)) return d.toString(0).toUTF8();
    return "none";
}

void PortfolioBook::startWatching()
{
    // Whatever the setup erased is built again, as a refresh would.
    for (Date d = firstRecordedDay; d <= lastRecordedDay; d = Date(d.julianDay() + 1))
        user->capitalRecord().dayCapForCreate(d);
    // Cleared last, so that anything reported while the days were rebuilt is forgotten too.
    ui.clear();
}

XMLBuyEvent* PortfolioBook::parcel(const String& code, const Date& bought, double number, double price,
                                   double brokerage, const String& comment)
{
    XMLBuyEvent* lot = addParcel(portfolio, code, bought, number, price, brokerage);
    // With no comment given, the optional element is not added at all, and lots then shows no
    // brackets.
    if (!comment.empty()) setOptionalText(lot, u"Comment", comment);
    return lot;
}

XMLCashEvent* PortfolioBook::purchaseDebit(const String& code, const Date& bought, double number, double price,
                                           double brokerage)
{
    // The amount includes brokerage: 1000 at 1.2345 plus 29.95 is 1264.45. The description comes
    // from SharePortfolioUser, so its wording cannot drift from the bookkeeping's own. The value
    // is positive, since cashBalance takes the direction from isCredit.
    return cashEvent(bought, price * number + brokerage, 2,
                     SharePortfolioUser::purchaseDescription(number, code, price));
}

XMLCashEvent* PortfolioBook::cashEvent(const Date& date, double value, long type, const String& description)
{
    return addCash(portfolio, date, value, type, description);
}

// Writes each figure with the decimals the records file uses, so a rate of 0.25 is stored as
// "0.250000". The dividend is fully franked, and the optional tax and foreign dividend elements
// are left out.
XMLDividendEvent* PortfolioBook::dividend(const String& code, const Date& received, double number, double rate,
                                          double drpShares, double drpRate)
{
    XMLDividendEvent* event = portfolio->dividends()->addDividendEvent();
    event->code()->setValue(code);
    event->receiveDate()->setValue(received.toString(0));
    event->numHeld()->setValue(String::fromDouble(number, 2));
    event->rate()->setValue(String::fromDouble(rate, 6));
    event->percentFranked()->setValue(String::fromLong(100));
    event->drpShares()->setValue(String::fromDouble(drpShares, 2));
    event->drpRate()->setValue(String::fromDouble(drpRate, 4));
    return event;
}

} // namespace Korvel::Test
