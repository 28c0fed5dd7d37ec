#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLCodeSearch;

// The root of "CodeSearchLocators.xml": the descriptions of the pages that list the codes matching a search text, one per domain.
// The root names the domain in use ("active") and the file's "version".
class XMLCodeSearchLocators : public XMLElement
{
public:
    XMLCodeSearchLocators();
    static XMLElement* create();

    unsigned entryCount() const;
    const XMLCodeSearch* entry(unsigned index) const;
};

} // namespace Korvel
