#include "internet/locators/XMLTableLocator.h"

#include "internet/locators/XMLTagLocator.h"

namespace Korvel {

XMLTableLocator::XMLTableLocator() : XMLElement(tableLocatorTag)
{
    registerSubElement(tagLocatorTag, u"TableRoot", XMLTagLocator::create, false);
    addSubElement(XMLTagLocator::create(), u"TableRoot");
    registerSubElement(tagLocatorTag, u"Row", XMLTagLocator::create, false);
    addSubElement(XMLTagLocator::create(), u"Row");
    registerSubElementList(tagLocatorTag, u"Columns", XMLTagLocator::create, true);
}

XMLElement* XMLTableLocator::create()
{
    return new XMLTableLocator;
}

const XMLTagLocator* XMLTableLocator::tableRoot() const
{
    return static_cast<const XMLTagLocator*>(subElement(u"TableRoot", 0));
}

const XMLTagLocator* XMLTableLocator::row() const
{
    return static_cast<const XMLTagLocator*>(subElement(u"Row", 0));
}

unsigned XMLTableLocator::columnCount() const
{
    return subElementCount(u"Columns");
}

const XMLTagLocator* XMLTableLocator::column(unsigned index) const
{
    return static_cast<const XMLTagLocator*>(subElement(u"Columns", index));
}

} // namespace Korvel
