/*
 * Describes a purchase through a date, three figures, an optional comment and a list of split
 * adjustments. The constructor registers a slot for each under a reference name, and the methods
 * look the children up by that name. No arithmetic happens here: the figures come back as stored,
 * and whoever wants present-day numbers must go through the adjustments as well.
 */
#include "records/elements/XMLBuyEvent.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLDate.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "foundation/xml/XMLString.h"
#include "records/elements/XMLSplitAdjustment.h"

namespace Korvel {

namespace {

const ElementName brokerageRef(u"Brokerage");

} // namespace

XMLBuyEvent::XMLBuyEvent() : XMLElement(buyEventTag)
{
    registerRequiredChild(*this, dateTag, buyDateRef, XMLDate::create);
    // The three figures share a tag and a factory, so a mixed-up reference name would still
    // compile and would swap, say, price and brokerage.
    registerRequiredChild(*this, constantTag, numHeldRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, buyPriceRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, brokerageRef, XMLConstant::create);
    // Optional, so a parcel may have no such child, and the class offers no method of its own for
    // it.
    registerOptionalText(*this, commentRef);
    registerChildList(*this, splitAdjustmentTag, adjustmentsRef, XMLSplitAdjustment::create, false);
}

XMLBuyEvent::~XMLBuyEvent() = default;

XMLElement* XMLBuyEvent::create()
{
    return new XMLBuyEvent;
}

XMLElement* XMLBuyEvent::buyDate()
{
    return subElement(buyDateRef, 0);
}

const XMLElement* XMLBuyEvent::buyDate() const
{
    return subElement(buyDateRef, 0);
}

XMLElement* XMLBuyEvent::numHeld()
{
    return subElement(numHeldRef, 0);
}

const XMLElement* XMLBuyEvent::numHeld() const
{
    return subElement(numHeldRef, 0);
}

XMLElement* XMLBuyEvent::buyPrice()
{
    return subElement(buyPriceRef, 0);
}

const XMLElement* XMLBuyEvent::buyPrice() const
{
    return subElement(buyPriceRef, 0);
}

XMLElement* XMLBuyEvent::brokerage()
{
    return subElement(brokerageRef, 0);
}

const XMLElement* XMLBuyEvent::brokerage() const
{
    return subElement(brokerageRef, 0);
}

unsigned XMLBuyEvent::adjustmentCount() const
{
    return subElementCount(adjustmentsRef);
}

XMLSplitAdjustment* XMLBuyEvent::adjustment(unsigned index)
{
    // Valid indexes run from 0 to adjustmentCount() - 1.
    return childAs<XMLSplitAdjustment>(*this, adjustmentsRef, index);
}

const XMLSplitAdjustment* XMLBuyEvent::adjustment(unsigned index) const
{
    return childAs<XMLSplitAdjustment>(*this, adjustmentsRef, index);
}

XMLSplitAdjustment* XMLBuyEvent::addAdjustment()
{
    return appendChild<XMLSplitAdjustment>(*this, adjustmentsRef);
}

void XMLBuyEvent::removeAdjustment(unsigned index)
{
    // Indexes taken before this call may no longer fit the list afterwards.
    removeSubElement(adjustmentsRef, index);
}

} // namespace Korvel
