#include "internet/locators/XMLHistoricalPrices.h"

#include "internet/locators/XMLTableLocator.h"
#include "internet/locators/XMLURLLocator.h"

namespace Korvel {

XMLHistoricalPrices::XMLHistoricalPrices() : XMLElement(historicalPricesTag)
{
    registerSubElement(urlLocatorTag, u"URLLocator", XMLURLLocator::create, false);
    addSubElement(XMLURLLocator::create(), u"URLLocator");
    registerSubElement(tableLocatorTag, u"TableLocator", XMLTableLocator::create, false);
    addSubElement(XMLTableLocator::create(), u"TableLocator");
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

String XMLHistoricalPrices::maxEntries() const
{
    return attribute(u"maxEntries");
}

const XMLURLLocator* XMLHistoricalPrices::urlLocator() const
{
    return static_cast<const XMLURLLocator*>(subElement(u"URLLocator", 0));
}

const XMLTableLocator* XMLHistoricalPrices::tableLocator() const
{
    return static_cast<const XMLTableLocator*>(subElement(u"TableLocator", 0));
}

} // namespace Korvel
