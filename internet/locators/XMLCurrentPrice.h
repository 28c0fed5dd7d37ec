#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLURLLocator;
class XMLTagLocator;

// One description of the current-price page: how its URL is built and the path
// to the tag whose text is the price. "domain" is the label the root's "active"
// selects.
class XMLCurrentPrice : public XMLElement
{
public:
    XMLCurrentPrice();
    static XMLElement* create();

    const XMLURLLocator* urlLocator() const;
    const XMLTagLocator* tagLocator() const;
};

} // namespace Korvel
