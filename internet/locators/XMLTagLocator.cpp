/*
 * Holds a tag path as an ordered list of steps, together with an optional column type and format.
 * The two attributes are stored as keywords and translated on each call, so the element's text
 * stays the one source of their values.
 */
#include "internet/locators/XMLTagLocator.h"

#include "foundation/xml/ElementSlots.h"
#include "internet/locators/XMLTagFind.h"

namespace Korvel {

namespace {

const ElementName tagFindsRef(u"TagFinds");

} // namespace

XMLTagLocator::XMLTagLocator() : XMLElement(tagLocatorTag)
{
    registerChildList(*this, tagFindTag, tagFindsRef, XMLTagFind::create, true);
}

XMLElement* XMLTagLocator::create()
{
    return new XMLTagLocator;
}

ColumnType XMLTagLocator::columnType() const
{
    // Tested first because reading a missing attribute throws; a locator without a type, such as a
    // table's root, is valid.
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
    // Unknown is written by leaving the attribute out. A value beyond the enum, such as 11,
    // changes nothing and keeps the former type.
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
    return subElementCount(tagFindsRef);
}

const XMLTagFind* XMLTagLocator::tagFind(unsigned index) const
{
    return childAs<XMLTagFind>(*this, tagFindsRef, index);
}

// The new step starts with neither a search nor a move, so the caller must give it one through the
// returned pointer before the step is checked or written.
XMLTagFind* XMLTagLocator::addTagFind()
{
    return appendChild<XMLTagFind>(*this, tagFindsRef);
}

} // namespace Korvel
