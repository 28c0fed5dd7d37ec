#include "internet/locators/XMLTagLocator.h"

#include "internet/locators/XMLTagFind.h"

namespace Korvel {

XMLTagLocator::XMLTagLocator() : XMLElement(tagLocatorTag)
{
    registerSubElementList(tagFindTag, u"TagFinds", XMLTagFind::create, true);
}

XMLElement* XMLTagLocator::create()
{
    return new XMLTagLocator;
}

ColumnType XMLTagLocator::columnType() const
{
    if (!hasAttribute(u"type")) return ColumnUnknown;
    return LocatorKeywords::columnType(attribute(u"type"));
}

ColumnFormat XMLTagLocator::columnFormat() const
{
    if (!hasAttribute(u"format")) return FormatUnknown;
    return LocatorKeywords::columnFormat(attribute(u"format"));
}

void XMLTagLocator::setColumnType(ColumnType type)
{
    if (type == ColumnUnknown) removeAttribute(u"type");
    else if (type > ColumnUnknown && type <= ColumnAdjClose) setAttribute(u"type", LocatorKeywords::keyword(type));
}

void XMLTagLocator::setColumnFormat(ColumnFormat format)
{
    if (format == FormatUnknown) removeAttribute(u"format");
    else if (format > FormatUnknown && format <= FormatCommaLong)
        setAttribute(u"format", LocatorKeywords::keyword(format));
}

unsigned XMLTagLocator::tagFindCount() const
{
    return subElementCount(u"TagFinds");
}

const XMLTagFind* XMLTagLocator::tagFind(unsigned index) const
{
    return static_cast<const XMLTagFind*>(subElement(u"TagFinds", index));
}

XMLTagFind* XMLTagLocator::addTagFind()
{
    return static_cast<XMLTagFind*>(addSubElement(XMLTagFind::create(), u"TagFinds"));
}

} // namespace Korvel
