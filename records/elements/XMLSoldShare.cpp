/*
 * Builds the record of one code's sales: a required code and a list of sell events, both
 * registered in the constructor and reached by the same reference names afterwards.
 */
#include "records/elements/XMLSoldShare.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "foundation/xml/XMLString.h"
#include "records/elements/XMLSellEvent.h"

namespace Korvel {

namespace {

const ElementName sellEventsRef(u"SellEvents");

} // namespace

XMLSoldShare::XMLSoldShare() : XMLElement(soldShareTag)
{
    registerRequiredText(*this, codeRef);
    // True requires at least one sell event, unlike the lists that pass false.
    registerChildList(*this, sellEventTag, sellEventsRef, XMLSellEvent::create, true);
}

XMLSoldShare::~XMLSoldShare() = default;

XMLElement* XMLSoldShare::create()
{
    return new XMLSoldShare;
}

XMLElement* XMLSoldShare::code()
{
    return subElement(codeRef, 0);
}

const XMLElement* XMLSoldShare::code() const
{
    return subElement(codeRef, 0);
}

unsigned XMLSoldShare::sellEventCount() const
{
    return subElementCount(sellEventsRef);
}

XMLSellEvent* XMLSoldShare::sellEvent(unsigned index)
{
    return childAs<XMLSellEvent>(*this, sellEventsRef, index);
}

const XMLSellEvent* XMLSoldShare::sellEvent(unsigned index) const
{
    return childAs<XMLSellEvent>(*this, sellEventsRef, index);
}

// When the last event goes, the caller also removes this entry from its XMLSoldShares, or the
// records cannot be written.
void XMLSoldShare::removeSellEvent(unsigned index)
{
    removeSubElement(sellEventsRef, index);
}

// Called once per parcel: a sale of 120 from parcels of 100 and 50 adds two events, of 100 and 20.
XMLSellEvent* XMLSoldShare::addSellEvent()
{
    return appendChild<XMLSellEvent>(*this, sellEventsRef);
}

} // namespace Korvel
