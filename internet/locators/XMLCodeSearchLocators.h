#pragma once

#include "internet/locators/XMLLocatorFile.h"

namespace Korvel {

class XMLCodeSearch;

// The root of "CodeSearchLocators.xml": the descriptions of the pages that
// list the codes matching a search text, one per domain.
class XMLCodeSearchLocators : public XMLLocatorFile<XMLCodeSearch>
{
public:
    XMLCodeSearchLocators();
    static XMLElement* create();
};

} // namespace Korvel
