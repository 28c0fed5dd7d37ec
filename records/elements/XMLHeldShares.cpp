/*
 * Builds the list element for a portfolio's holdings, which registers one child list and passes
 * its count, lookup, append and remove calls to it by heldSharesRef.
 */
#include "records/elements/XMLHeldShares.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "records/elements/XMLHeldShare.h"

namespace Korvel {

XMLHeldShares::XMLHeldShares() : XMLElement(heldSharesTag)
{
    // False lets the list be empty, as it is for a portfolio that holds nothing.
    registerChildList(*this, heldShareTag, heldSharesRef, XMLHeldShare::create, false);
}

XMLHeldShares::~XMLHeldShares() = default;

XMLElement* XMLHeldShares::create()
{
    return new XMLHeldShares;
}

unsigned XMLHeldShares::heldShareCount() const
{
    return subElementCount(heldSharesRef);
}

XMLHeldShare* XMLHeldShares::heldShare(unsigned index)
{
    return childAs<XMLHeldShare>(*this, heldSharesRef, index);
}

const XMLHeldShare* XMLHeldShares::heldShare(unsigned index) const
{
    return childAs<XMLHeldShare>(*this, heldSharesRef, index);
}

void XMLHeldShares::removeHeldShare(unsigned index)
{
    removeSubElement(heldSharesRef, index);
}

// The new holding has no code yet, so the caller looks for an existing holding of that code before
// adding one.
XMLHeldShare* XMLHeldShares::addHeldShare()
{
    return appendChild<XMLHeldShare>(*this, heldSharesRef);
}

} // namespace Korvel
