/*
 * Builds share portfolio records for tests directly as XML elements. A portfolio comes first;
 * parcels, sales, dividends and cash events are then added to it, and the entry that groups the
 * parcels or sales of one code is created when that code is first used. Numbers and dates go into
 * the elements as text. Further helpers fill in daily capital records, and the last ones turn a
 * tree into a document and let xmllint judge it.
 */
#include "support/RecordsBuilders.h"

#include "foundation/Constants.h"
#include "foundation/xml/ElementSlots.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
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
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <sstream>

namespace Korvel::Test {

namespace {

// Reuses the entry with this code or adds one, so two parcels of the same code end up under one
// holding.
XMLHeldShare* holdingOf(XMLSharePortfolio* portfolio, const String& code)
{
    XMLHeldShares* held = portfolio->heldShares();
    for (unsigned i = 0; i < held->heldShareCount(); ++i)
        if (held->heldShare(i)->code()->value() == code) return held->heldShare(i);
    XMLHeldShare* holding = held->addHeldShare();
    holding->code()->setValue(code);
    return holding;
}

// The same search for sold shares, separate from the holdings: a code can have an entry in both.
XMLSoldShare* salesOf(XMLSharePortfolio* portfolio, const String& code)
{
    XMLSoldShares* sold = portfolio->soldShares();
    for (unsigned i = 0; i < sold->soldShareCount(); ++i)
        if (sold->soldShare(i)->code()->value() == code) return sold->soldShare(i);
    XMLSoldShare* entry = sold->addSoldShare();
    entry->code()->setValue(code);
    return entry;
}

// Shared by both addSplit overloads, so splits on a parcel and on a sale are written alike.
void fillSplit(XMLSplitAdjustment* split, const Date& start, long factor)
{
    split->startDate()->setValue(start.toString(0));
    split->factor()->setValue(String::fromLong(factor));
}

} // namespace

XMLSharePortfolio* addPortfolio(XMLPortfolios& root, const String& name)
{
    XMLSharePortfolio* portfolio = root.addPortfolio();
    portfolio->name()->setValue(name);
    return portfolio;
}

// Each call adds a new buy event, even for a repeated code and date; nothing is merged or
// totalled.
XMLBuyEvent* addParcel(XMLSharePortfolio* portfolio, const String& code, const Date& bought, double number,
                       double price, double brokerage)
{
    XMLBuyEvent* parcel = holdingOf(portfolio, code)->addBuyEvent();
    parcel->buyDate()->setValue(bought.toString(0));
    parcel->numHeld()->setValue(String::fromDouble(number, 2));
    parcel->buyPrice()->setValue(String::fromDouble(price, 4));
    parcel->brokerage()->setValue(String::fromDouble(brokerage, 2));
    return parcel;
}

XMLSplitAdjustment* addSplit(XMLBuyEvent* parcel, const Date& start, long factor)
{
    XMLSplitAdjustment* split = parcel->addAdjustment();
    fillSplit(split, start, factor);
    return split;
}

XMLSplitAdjustment* addSplit(XMLSellEvent* sale, const Date& start, long factor)
{
    XMLSplitAdjustment* split = sale->addAdjustment();
    fillSplit(split, start, factor);
    return split;
}

// Records the sale alone: no held parcel is looked up or reduced, so a test that needs the two to
// agree must build both sides. Both brokerages are written as zero.
XMLSellEvent* addSale(XMLSharePortfolio* portfolio, const String& code, const Date& bought, const Date& sold,
                      double number, double buyPrice, double sellPrice)
{
    XMLSellEvent* sale = salesOf(portfolio, code)->addSellEvent();
    sale->buyDate()->setValue(bought.toString(0));
    sale->sellDate()->setValue(sold.toString(0));
    sale->numHeld()->setValue(String::fromDouble(number, 2));
    sale->buyPrice()->setValue(String::fromDouble(buyPrice, 4));
    sale->sellPrice()->setValue(String::fromDouble(sellPrice, 4));
    sale->buyBrokerage()->setValue(String::fromDouble(0, 2));
    sale->sellBrokerage()->setValue(String::fromDouble(0, 2));
    return sale;
}

// The number is not compared with any holding, and both drp fields are written as zero.
XMLDividendEvent* addDividend(XMLSharePortfolio* portfolio, const String& code, const Date& received, double number,
                              double rate, long percentFranked)
{
    XMLDividendEvent* dividend = portfolio->dividends()->addDividendEvent();
    dividend->code()->setValue(code);
    dividend->receiveDate()->setValue(received.toString(0));
    dividend->numHeld()->setValue(String::fromDouble(number, 2));
    dividend->rate()->setValue(String::fromDouble(rate, 6));
    dividend->percentFranked()->setValue(String::fromLong(percentFranked));
    dividend->drpShares()->setValue(String::fromDouble(0, 2));
    dividend->drpRate()->setValue(String::fromDouble(0, 4));
    return dividend;
}

// The value keeps the sign the caller passes; the type does not change it here.
XMLCashEvent* addCash(XMLSharePortfolio* portfolio, const Date& day, double value, long type,
                      const String& description)
{
    XMLCashEvent* event = portfolio->cashReserve()->addCashEvent();
    event->date()->setValue(day.toString(0));
    event->subElement(u"Value", 0)->setValue(String::fromDouble(value, 2));
    event->setType(type);
    event->description()->setValue(description);
    return event;
}

// Joins date, type, value and description as stored, with single spaces, in the order of the
// events, so a test can compare the whole reserve as a list of strings.
std::vector<std::string> cashTexts(const XMLSharePortfolio* portfolio)
{
    std::vector<std::string> texts;
    const XMLCashReserve* reserve = portfolio->cashReserve();
    for (unsigned i = 0; i < reserve->cashEventCount(); ++i) {
        const XMLCashEvent* event = reserve->cashEvent(i);
        texts.push_back(event->date()->value().toUTF8() + " " + event->typeElement()->value().toUTF8() + " " +
                        event->subElement(u"Value", 0)->value().toUTF8() + " " +
                        event->description()->value().toUTF8());
    }
    return texts;
}

// Adds the element only when there is none, so a second call replaces the text instead of adding a
// second element.
void setOptionalText(XMLElement* element, const String& referenceName, const String& text)
{
    if (element->subElementCount(referenceName) == 0) appendChild<XMLElement>(*element, referenceName);
    element->subElement(referenceName, 0)->setValue(text);
}

void setDayCash(XMLDayCap* dayCap, double cashTotal, double cashInjected)
{
    dayCap->cashTotal()->setValue(String::fromDouble(cashTotal, 2));
    // Zero leaves the optional element alone: where there is none, none is added, and one set
    // earlier keeps its text. After a call with 50 and then one with 0, the element still holds
    // the 50.
    if (cashInjected == 0.0) return;
    setOptionalText(dayCap, u"CashInjected", String::fromDouble(cashInjected, 2));
}

// Adds without looking for the code first: two calls with one code give two entries.
void addShareValue(XMLDayCap* dayCap, const String& code, double number, double price)
{
    XMLShareVal* value = dayCap->addShareVal();
    value->code()->setValue(code);
    value->number()->setValue(String::fromDouble(number, 2));
    value->price()->setValue(String::fromDouble(price, 2));
}

std::string encoded(XMLElement& root)
{
    std::ostringstream out;
    root.encode(recordsDtdName, out);
    return out.str();
}

// Checks that the document is well formed; without --valid, xmllint does not hold it to its DTD.
// --nonet keeps it from fetching anything over the network.
bool xmllintAcceptsFile(const std::string& path)
{
    // The path goes between single quotes for the shell, so it may hold spaces but must hold no
    // single quote.
    const std::string command = "xmllint --noout --nonet '" + path + "' 2>/dev/null";
    // Any status but zero counts as a refusal, including the shell's own when xmllint is not
    // installed.
    return std::system(command.c_str()) == 0;
}

bool xmllintAccepts(const std::string& document)
{
    // The return value is worked out before folder is destroyed, so the folder outlives the
    // xmllint run.
    TemporaryFolder folder;
    writeFile(folder.file("document.xml"), document);
    return xmllintAcceptsFile(folder.file("document.xml"));
}

} // namespace Korvel::Test
