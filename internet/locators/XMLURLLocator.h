#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLURLPart;

// A page's URL as a sequence of parts, literal texts and variables, joined in order.
class XMLURLLocator : public XMLElement
{
public:
    XMLURLLocator();
    static XMLElement* create();

    unsigned partCount() const;
    const XMLURLPart* part(unsigned index) const;
};

} // namespace Korvel
