/*
 * Builds the record of one parcel, or part of one, taken by a sale. The constructor registers two
 * dates, five numbers, an optional comment and a list of split adjustments, each under its own
 * reference name. The accessors then find single children at index 0 and adjustments by position.
 * Nothing is calculated here: code that fills the event stores figures already converted to the
 * terms of the sale date.
 */
#include "records/elements/XMLSellEvent.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLDate.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "foundation/xml/XMLString.h"
#include "records/elements/XMLSplitAdjustment.h"

namespace Korvel {

namespace {

const ElementName sellDateRef(u"SellDate");
const ElementName sellPriceRef(u"SellPrice");
const ElementName buyBrokerageRef(u"BuyBrokerage");
const ElementName sellBrokerageRef(u"SellBrokerage");

} // namespace

XMLSellEvent::XMLSellEvent() : XMLElement(sellEventTag)
{
    // Both dates use dateTag, so the reference name alone separates purchase from sale.
    registerRequiredChild(*this, dateTag, buyDateRef, XMLDate::create);
    registerRequiredChild(*this, dateTag, sellDateRef, XMLDate::create);
    // For 100 shares bought at 10.00, split two for one and then all sold, the event holds a
    // number of 200 and a purchase price of 5.00.
    registerRequiredChild(*this, constantTag, numHeldRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, buyPriceRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, sellPriceRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, buyBrokerageRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, sellBrokerageRef, XMLConstant::create);
    // An event without a comment is still complete. This class has no accessor of its own for it.
    registerOptionalText(*this, commentRef);
    // The list may be empty, since many parcels see no split between purchase and sale.
    registerChildList(*this, splitAdjustmentTag, adjustmentsRef, XMLSplitAdjustment::create, false);
}

XMLSellEvent::~XMLSellEvent() = default;

XMLElement* XMLSellEvent::create()
{
    return new XMLSellEvent;
}

XMLElement* XMLSellEvent::buyDate()
{
    return subElement(buyDateRef, 0);
}

const XMLElement* XMLSellEvent::buyDate() const
{
    return subElement(buyDateRef, 0);
}

XMLElement* XMLSellEvent::sellDate()
{
    return subElement(sellDateRef, 0);
}

const XMLElement* XMLSellEvent::sellDate() const
{
    return subElement(sellDateRef, 0);
}

XMLElement* XMLSellEvent::numHeld()
{
    return subElement(numHeldRef, 0);
}

const XMLElement* XMLSellEvent::numHeld() const
{
    return subElement(numHeldRef, 0);
}

XMLElement* XMLSellEvent::buyPrice()
{
    return subElement(buyPriceRef, 0);
}

const XMLElement* XMLSellEvent::buyPrice() const
{
    return subElement(buyPriceRef, 0);
}

XMLElement* XMLSellEvent::sellPrice()
{
    return subElement(sellPriceRef, 0);
}

const XMLElement* XMLSellEvent::sellPrice() const
{
    return subElement(sellPriceRef, 0);
}

XMLElement* XMLSellEvent::buyBrokerage()
{
    return subElement(buyBrokerageRef, 0);
}

const XMLElement* XMLSellEvent::buyBrokerage() const
{
    return subElement(buyBrokerageRef, 0);
}

XMLElement* XMLSellEvent::sellBrokerage()
{
    return subElement(sellBrokerageRef, 0);
}

const XMLElement* XMLSellEvent::sellBrokerage() const
{
    return subElement(sellBrokerageRef, 0);
}

unsigned XMLSellEvent::adjustmentCount() const
{
    return subElementCount(adjustmentsRef);
}

XMLSplitAdjustment* XMLSellEvent::adjustment(unsigned index)
{
    return childAs<XMLSplitAdjustment>(*this, adjustmentsRef, index);
}

const XMLSplitAdjustment* XMLSellEvent::adjustment(unsigned index) const
{
    return childAs<XMLSplitAdjustment>(*this, adjustmentsRef, index);
}

// The new adjustment has neither date nor factor set by the caller yet; both are required
// children, so fill them in before the records are written.
XMLSplitAdjustment* XMLSellEvent::addAdjustment()
{
    return appendChild<XMLSplitAdjustment>(*this, adjustmentsRef);
}

// Removal changes only the list. The stored number and purchase price stay as they were, so a
// caller that undoes a split must convert them too.
void XMLSellEvent::removeAdjustment(unsigned index)
{
    removeSubElement(adjustmentsRef, index);
}

} // namespace Korvel
