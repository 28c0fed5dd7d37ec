#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// A share split that applies to a parcel from its start date on. Factor f > 0:
// each share became f shares; f < 0: each abs(f) shares became one; 1 and -1
// record a detected split the user declined, and change nothing.
class XMLSplitAdjustment : public XMLElement
{
public:
    XMLSplitAdjustment();
    ~XMLSplitAdjustment() override;

    static XMLElement* create();

    XMLElement* startDate();
    const XMLElement* startDate() const;
    XMLElement* factor();
    const XMLElement* factor() const;
};

} // namespace Korvel
