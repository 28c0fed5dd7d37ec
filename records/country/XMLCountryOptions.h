#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLCountryOption;

// The root of "CountryConfig.xml": the countries a user may choose as the
// country of residence, in the order they are offered, and the file's
// "version", which the update check of configuration files reads. The program
// reads the file and never writes it.
class XMLCountryOptions : public XMLElement
{
public:
    XMLCountryOptions();
    ~XMLCountryOptions() override;

    // The "version" attribute; throws XMLException when the file has none.
    String version() const;

    unsigned optionCount() const;
    XMLCountryOption* option(unsigned index);
    const XMLCountryOption* option(unsigned index) const;
};

} // namespace Korvel
