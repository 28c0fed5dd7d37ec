#include "internet/locators/XMLCodeSearch.h"

#include "internet/locators/XMLCodeSearchDetail.h"

namespace Korvel {

XMLCodeSearch::XMLCodeSearch() : XMLElement(codeSearchTag)
{
    registerSubElementList(codeSearchDetailTag, u"Details", XMLCodeSearchDetail::create, true);
    registerAttribute(u"domain");
}

XMLElement* XMLCodeSearch::create()
{
    return new XMLCodeSearch;
}

unsigned XMLCodeSearch::detailCount() const
{
    return subElementCount(u"Details");
}

const XMLCodeSearchDetail* XMLCodeSearch::detail(unsigned index) const
{
    return static_cast<const XMLCodeSearchDetail*>(subElement(u"Details", index));
}

} // namespace Korvel
