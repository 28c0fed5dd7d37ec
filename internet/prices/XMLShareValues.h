#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLShareValue;

// The root of one code's price cache file ("PriceCache.<code>.xml"): the code
// as text, then one ShareValue per day in ascending order. The attribute
// IsBad="true" marks a code treated as delisted; any other value is not.
class XMLShareValues : public XMLElement
{
public:
    XMLShareValues();
    ~XMLShareValues() override;

    XMLElement* code();
    const XMLElement* code() const;

    unsigned valueCount() const;
    const XMLShareValue* value(unsigned index) const;
    // A new day from the pool, appended after the others.
    XMLShareValue* addValue();

    bool isBad() const;
    void setBad(bool bad);
};

} // namespace Korvel
