/*
 * Declares what a current-price entry must hold, a URL locator and a single tag locator, and gives
 * typed access to both. It has no table locator, as one tag is enough to reach the price.
 */
#include "internet/locators/XMLCurrentPrice.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "internet/locators/XMLTagLocator.h"
#include "internet/locators/XMLURLLocator.h"

namespace Korvel {

namespace {

// Shared by the registration and by tagLocator(), which would not find the child under another
// name.
const ElementName tagLocatorRef(u"TagLocator");

} // namespace

XMLCurrentPrice::XMLCurrentPrice() : XMLElement(currentPriceTag)
{
    registerRequiredChild(*this, urlLocatorTag, urlLocatorRef, XMLURLLocator::create);
    registerRequiredChild(*this, tagLocatorTag, tagLocatorRef, XMLTagLocator::create);
    registerAttribute(u"domain");
}

XMLElement* XMLCurrentPrice::create()
{
    return new XMLCurrentPrice;
}

const XMLURLLocator* XMLCurrentPrice::urlLocator() const
{
    return childAs<XMLURLLocator>(*this, urlLocatorRef);
}

const XMLTagLocator* XMLCurrentPrice::tagLocator() const
{
    return childAs<XMLTagLocator>(*this, tagLocatorRef);
}

} // namespace Korvel
