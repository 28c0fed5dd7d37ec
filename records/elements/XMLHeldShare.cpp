/*
 * Builds the record of one holding: a code, a list of buy events and three numeric children. The
 * constructor registers each child under a reference name, and the accessors look children up by
 * those names, so a name must be the same in both places. Code and numbers are single children
 * read at index 0, while buy events are counted and indexed.
 */
#include "records/elements/XMLHeldShare.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "foundation/xml/XMLString.h"
#include "records/elements/XMLBuyEvent.h"

namespace Korvel {

namespace {

const ElementName buyEventsRef(u"BuyEvents");
const ElementName minPriceRef(u"MinPrice");
const ElementName maxPriceRef(u"MaxPrice");
const ElementName portfolioMaxRef(u"PortfolioMax");

} // namespace

XMLHeldShare::XMLHeldShare() : XMLElement(heldShareTag)
{
    registerRequiredText(*this, codeRef);
    // The final true marks the list as one that must not be empty, which is why the writer refuses
    // a holding without a parcel.
    registerChildList(*this, buyEventTag, buyEventsRef, XMLBuyEvent::create, true);
    // These three children share constantTag, so only the reference name tells one from another.
    registerRequiredChild(*this, constantTag, minPriceRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, maxPriceRef, XMLConstant::create);
    registerRequiredChild(*this, constantTag, portfolioMaxRef, XMLConstant::create);
}

XMLHeldShare::~XMLHeldShare() = default;

XMLElement* XMLHeldShare::create()
{
    return new XMLHeldShare;
}

XMLElement* XMLHeldShare::code()
{
    return subElement(codeRef, 0);
}

const XMLElement* XMLHeldShare::code() const
{
    return subElement(codeRef, 0);
}

unsigned XMLHeldShare::buyEventCount() const
{
    return subElementCount(buyEventsRef);
}

XMLBuyEvent* XMLHeldShare::buyEvent(unsigned index)
{
    return childAs<XMLBuyEvent>(*this, buyEventsRef, index);
}

const XMLBuyEvent* XMLHeldShare::buyEvent(unsigned index) const
{
    return childAs<XMLBuyEvent>(*this, buyEventsRef, index);
}

// Taking out the last parcel leaves a holding that cannot be written, so the caller then removes
// the holding itself from its XMLHeldShares.
void XMLHeldShare::removeBuyEvent(unsigned index)
{
    removeSubElement(buyEventsRef, index);
}

// Appending puts the new parcel last in line for sales: with parcels of 100 and 50, a sale of 120
// takes 100 from the first and 20 from the second.
XMLBuyEvent* XMLHeldShare::addBuyEvent()
{
    return appendChild<XMLBuyEvent>(*this, buyEventsRef);
}

XMLElement* XMLHeldShare::minPrice()
{
    return subElement(minPriceRef, 0);
}

const XMLElement* XMLHeldShare::minPrice() const
{
    return subElement(minPriceRef, 0);
}

XMLElement* XMLHeldShare::maxPrice()
{
    return subElement(maxPriceRef, 0);
}

const XMLElement* XMLHeldShare::maxPrice() const
{
    return subElement(maxPriceRef, 0);
}

XMLElement* XMLHeldShare::portfolioMax()
{
    return subElement(portfolioMaxRef, 0);
}

const XMLElement* XMLHeldShare::portfolioMax() const
{
    return subElement(portfolioMaxRef, 0);
}

} // namespace Korvel
