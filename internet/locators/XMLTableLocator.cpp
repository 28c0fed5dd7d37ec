/*
 * Describes a table by three kinds of tag path, kept in separate slots though they share one tag.
 * The constructor sets up the slots, and the accessors read each by its own name, so callers need
 * not count positions among the children.
 */
#include "internet/locators/XMLTableLocator.h"

#include "foundation/xml/ElementSlots.h"
#include "internet/locators/XMLTagLocator.h"

namespace Korvel {

namespace {

const ElementName tableRootRef(u"TableRoot");
const ElementName rowRef(u"Row");
const ElementName columnsRef(u"Columns");

} // namespace

XMLTableLocator::XMLTableLocator() : XMLElement(tableLocatorTag)
{
    // The order of these three calls matters because the tag cannot tell the children apart. Of
    // five TagLocator children, the first is the root, the second the row, and the other three are
    // columns 0 to 2.
    registerRequiredChild(*this, tagLocatorTag, tableRootRef, XMLTagLocator::create);
    registerRequiredChild(*this, tagLocatorTag, rowRef, XMLTagLocator::create);
    registerChildList(*this, tagLocatorTag, columnsRef, XMLTagLocator::create, true);
}

XMLElement* XMLTableLocator::create()
{
    return new XMLTableLocator;
}

const XMLTagLocator* XMLTableLocator::tableRoot() const
{
    return childAs<XMLTagLocator>(*this, tableRootRef);
}

const XMLTagLocator* XMLTableLocator::row() const
{
    return childAs<XMLTagLocator>(*this, rowRef);
}

unsigned XMLTableLocator::columnCount() const
{
    return subElementCount(columnsRef);
}

const XMLTagLocator* XMLTableLocator::column(unsigned index) const
{
    return childAs<XMLTagLocator>(*this, columnsRef, index);
}

} // namespace Korvel
