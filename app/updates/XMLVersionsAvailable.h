#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLComponent;

// The update service's list of what it offers ("binaryupdates.xml" for the
// program, "configupdates.xml" for the data files), components in the
// service's order.
class XMLVersionsAvailable : public XMLElement
{
public:
    XMLVersionsAvailable();
    static XMLElement* create();

    unsigned componentCount() const;
    const XMLComponent* component(unsigned index) const;
};

} // namespace Korvel
