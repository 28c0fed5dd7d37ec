/*
 * Supplies the shared locator root with the root tag, the entry tag and the list name for code
 * searches.
 */
#include "internet/locators/XMLCodeSearchLocators.h"

#include "internet/locators/XMLCodeSearch.h"

namespace Korvel {

XMLCodeSearchLocators::XMLCodeSearchLocators()
    : XMLLocatorFile(codeSearchLocatorsTag, codeSearchTag, u"CodeSearchs")
{
}

XMLElement* XMLCodeSearchLocators::create()
{
    return new XMLCodeSearchLocators;
}

} // namespace Korvel
