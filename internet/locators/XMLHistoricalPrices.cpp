/*
 * Declares the children and attributes of a historical-prices entry and gives access to them. Both
 * children are registered as required, and each accessor looks its child up under the name used in
 * the constructor.
 */
#include "internet/locators/XMLHistoricalPrices.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "internet/locators/XMLTableLocator.h"
#include "internet/locators/XMLURLLocator.h"

namespace Korvel {

XMLHistoricalPrices::XMLHistoricalPrices() : XMLElement(historicalPricesTag)
{
    registerRequiredChild(*this, urlLocatorTag, urlLocatorRef, XMLURLLocator::create);
    registerRequiredChild(*this, tableLocatorTag, tableLocatorRef, XMLTableLocator::create);
    registerAttribute(u"domain");
    registerAttribute(u"maxEntries");
}

XMLElement* XMLHistoricalPrices::create()
{
    return new XMLHistoricalPrices;
}

String XMLHistoricalPrices::domain() const
{
    return attribute(u"domain");
}

// Handed out as text without a check, so a value that is no number goes unnoticed until a caller
// converts it.
String XMLHistoricalPrices::maxEntries() const
{
    return attribute(u"maxEntries");
}

const XMLURLLocator* XMLHistoricalPrices::urlLocator() const
{
    return childAs<XMLURLLocator>(*this, urlLocatorRef);
}

const XMLTableLocator* XMLHistoricalPrices::tableLocator() const
{
    return childAs<XMLTableLocator>(*this, tableLocatorRef);
}

} // namespace Korvel
