/*
 * Builds the list element for a portfolio's sold shares, which registers one child list and passes
 * its count, lookup, append and remove calls to it by soldSharesRef.
 */
#include "records/elements/XMLSoldShares.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "records/elements/XMLSoldShare.h"

namespace Korvel {

XMLSoldShares::XMLSoldShares() : XMLElement(soldSharesTag)
{
    // An empty list is allowed here, although each entry in it needs a sell event.
    registerChildList(*this, soldShareTag, soldSharesRef, XMLSoldShare::create, false);
}

XMLSoldShares::~XMLSoldShares() = default;

XMLElement* XMLSoldShares::create()
{
    return new XMLSoldShares;
}

unsigned XMLSoldShares::soldShareCount() const
{
    return subElementCount(soldSharesRef);
}

XMLSoldShare* XMLSoldShares::soldShare(unsigned index)
{
    return childAs<XMLSoldShare>(*this, soldSharesRef, index);
}

const XMLSoldShare* XMLSoldShares::soldShare(unsigned index) const
{
    return childAs<XMLSoldShare>(*this, soldSharesRef, index);
}

void XMLSoldShares::removeSoldShare(unsigned index)
{
    removeSubElement(soldSharesRef, index);
}

// The entry starts without a code, so keeping one entry per code is up to the caller, who searches
// the list first.
XMLSoldShare* XMLSoldShares::addSoldShare()
{
    return appendChild<XMLSoldShare>(*this, soldSharesRef);
}

} // namespace Korvel
