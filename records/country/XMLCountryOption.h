#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// One country of "CountryConfig.xml": its name as listed and stored, and a
// date whose day and month are the first day of its financial year (the year
// is not used).
class XMLCountryOption : public XMLElement
{
public:
    XMLCountryOption();
    ~XMLCountryOption() override;

    static XMLElement* create();

    XMLElement* countryName();
    const XMLElement* countryName() const;
    XMLElement* finYearStart();
    const XMLElement* finYearStart() const;
};

} // namespace Korvel
