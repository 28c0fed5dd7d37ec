#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLCurrentPrice;

// The root of "CurrentPriceLocators.xml": the descriptions of the page that shows a code's current price, one per domain.
// The root names the domain in use ("active") and the file's "version".
class XMLCurrentPriceLocators : public XMLElement
{
public:
    XMLCurrentPriceLocators();
    static XMLElement* create();

    unsigned entryCount() const;
    const XMLCurrentPrice* entry(unsigned index) const;
};

} // namespace Korvel
