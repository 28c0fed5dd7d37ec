#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// A leaf of the system's XML files under the tag "Date": its text is a date
// in format 0, day/month/year unpadded ("3/7/2006"). It holds exactly the text
// last set or read, nothing normalised; whether the text is escaped is up to
// the registration its parent holds it under.
class XMLDate : public XMLElement
{
public:
    XMLDate();
    ~XMLDate() override;

    // The factory elements register for their children of this type.
    static XMLElement* create();
};

} // namespace Korvel
