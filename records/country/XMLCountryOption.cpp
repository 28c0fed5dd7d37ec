/*
 * Pairs a country's name with its year-start date, as two required children fetched by the
 * reference names they were registered under.
 */
#include "records/country/XMLCountryOption.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLDate.h"
#include "foundation/xml/XMLReferenceNames.h"

namespace Korvel {

namespace {

const ElementName finYearStartRef(u"FinYearStart");

} // namespace

XMLCountryOption::XMLCountryOption() : XMLElement(countryOptionTag)
{
    registerRequiredText(*this, nameRef);
    // The child is made as an XMLDate because CountryOptions reads it through dateValue, and does
    // so only for entries whose name matches the chosen country.
    registerRequiredChild(*this, dateTag, finYearStartRef, XMLDate::create);
}

XMLCountryOption::~XMLCountryOption() = default;

XMLElement* XMLCountryOption::create()
{
    return new XMLCountryOption;
}

XMLElement* XMLCountryOption::countryName()
{
    return subElement(nameRef, 0);
}

const XMLElement* XMLCountryOption::countryName() const
{
    return subElement(nameRef, 0);
}

XMLElement* XMLCountryOption::finYearStart()
{
    return subElement(finYearStartRef, 0);
}

const XMLElement* XMLCountryOption::finYearStart() const
{
    return subElement(finYearStartRef, 0);
}

} // namespace Korvel
