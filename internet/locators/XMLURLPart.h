#pragma once

#include "foundation/xml/XMLElement.h"
#include "internet/locators/LocatorKeywords.h"

namespace Korvel {

// One piece of a URL: without "type" its text is a literal piece of the
// address, with one it stands for that variable's value.
class XMLURLPart : public XMLElement
{
public:
    XMLURLPart();
    static XMLElement* create();

    URLVariableType variableType() const;
    // Writes the type's keyword; 0 removes the attribute, an unknown value changes nothing.
    void setVariableType(URLVariableType type);
};

} // namespace Korvel
