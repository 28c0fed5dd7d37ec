/*
 * Declares the child list and the attribute of one code search entry, and reads the pages back
 * from that list by index.
 */
#include "internet/locators/XMLCodeSearch.h"

#include "foundation/xml/ElementSlots.h"
#include "internet/locators/XMLCodeSearchDetail.h"

namespace Korvel {

namespace {

// The constructor files the pages under this name and both accessors look them up by it, so they
// must share it.
const ElementName detailsRef(u"Details");

} // namespace

XMLCodeSearch::XMLCodeSearch() : XMLElement(codeSearchTag)
{
    registerChildList(*this, codeSearchDetailTag, detailsRef, XMLCodeSearchDetail::create, true);
    registerAttribute(u"domain");
}

XMLElement* XMLCodeSearch::create()
{
    return new XMLCodeSearch;
}

unsigned XMLCodeSearch::detailCount() const
{
    return subElementCount(detailsRef);
}

const XMLCodeSearchDetail* XMLCodeSearch::detail(unsigned index) const
{
    return childAs<XMLCodeSearchDetail>(*this, detailsRef, index);
}

} // namespace Korvel
