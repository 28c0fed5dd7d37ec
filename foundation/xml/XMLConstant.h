#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// A leaf of the system's XML files under the tag "Constant": its text is a
// number as String::fromDouble or String::fromLong writes it. It holds exactly
// the text last set or read, nothing normalised; whether the text is escaped is up to the registration its parent
// holds it under, and a number's decimals are up to the code that sets it.
class XMLConstant : public XMLElement
{
public:
    XMLConstant();
    ~XMLConstant() override;

    // The factory elements register for their children of this type.
    static XMLElement* create();
};

} // namespace Korvel
