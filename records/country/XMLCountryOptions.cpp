/*
 * Holds the list of countries and the version attribute that decoding the file fills in.
 * CountryOptions walks the list by index from 0 to optionCount() - 1, both to build its question
 * and to look up a start.
 */
#include "records/country/XMLCountryOptions.h"

#include "foundation/xml/ElementSlots.h"
#include "records/country/XMLCountryOption.h"

namespace Korvel {

namespace {

const ElementName countryOptionsRef(u"CountryOptions");
const String versionAttribute(u"version");

} // namespace

XMLCountryOptions::XMLCountryOptions() : XMLElement(countryOptionsTag)
{
    // The factory must go on making XMLCountryOption objects, since option hands the children out
    // as that type.
    registerChildList(*this, countryOptionTag, countryOptionsRef, XMLCountryOption::create, true);
    registerAttribute(versionAttribute);
}

XMLCountryOptions::~XMLCountryOptions() = default;

String XMLCountryOptions::version() const
{
    return attribute(versionAttribute);
}

unsigned XMLCountryOptions::optionCount() const
{
    return subElementCount(countryOptionsRef);
}

XMLCountryOption* XMLCountryOptions::option(unsigned index)
{
    return childAs<XMLCountryOption>(*this, countryOptionsRef, index);
}

const XMLCountryOption* XMLCountryOptions::option(unsigned index) const
{
    return childAs<XMLCountryOption>(*this, countryOptionsRef, index);
}

} // namespace Korvel
