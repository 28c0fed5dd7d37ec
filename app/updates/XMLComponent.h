#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// One file the update service offers: its name and the version on offer,
// written as a "String" and three "Constant" children in that order. A number
// that is not a whole number of at least 0 reads as 0.
class XMLComponent : public XMLElement
{
public:
    XMLComponent();
    static XMLElement* create();

    String fileName() const;
    unsigned major() const;
    unsigned minor() const;
    unsigned patch() const;

private:
    unsigned number(const char16_t* referenceName) const;
};

} // namespace Korvel
