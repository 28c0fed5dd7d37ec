/*
 * Makes search-step elements, which add no fields to the XML element.
 */
#include "internet/locators/XMLTagSearch.h"

namespace Korvel {

XMLTagSearch::XMLTagSearch() : XMLElement(tagSearchTag)
{
    registerAttribute(u"tagname");
}

XMLElement* XMLTagSearch::create()
{
    return new XMLTagSearch;
}

} // namespace Korvel
