#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// A leaf of the system's XML files under the tag "String": its text is
// free text. It holds exactly the text last set or read, nothing
// normalised; whether the text is escaped is up to the registration its parent
// holds it under.
class XMLString : public XMLElement
{
public:
    XMLString();
    ~XMLString() override;

    // The factory elements register for their children of this type.
    static XMLElement* create();
};

} // namespace Korvel
