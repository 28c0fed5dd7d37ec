#include "internet/locators/XMLCodeSearchLocators.h"

#include "internet/locators/XMLCodeSearch.h"

namespace Korvel {

XMLCodeSearchLocators::XMLCodeSearchLocators() : XMLElement(codeSearchLocatorsTag)
{
    registerSubElementList(codeSearchTag, u"CodeSearchs", XMLCodeSearch::create, false);
    registerAttribute(u"active");
    registerAttribute(u"version");
}

XMLElement* XMLCodeSearchLocators::create()
{
    return new XMLCodeSearchLocators;
}

unsigned XMLCodeSearchLocators::entryCount() const
{
    return subElementCount(u"CodeSearchs");
}

const XMLCodeSearch* XMLCodeSearchLocators::entry(unsigned index) const
{
    return static_cast<const XMLCodeSearch*>(subElement(u"CodeSearchs", index));
}

} // namespace Korvel
