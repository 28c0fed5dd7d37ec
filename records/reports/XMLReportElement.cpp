/*
 * Builds a report tree by appending tagged children and setting attributes, where the typed
 * setters turn their value into text and end in the one that takes a String.
 */
#include "records/reports/XMLReportElement.h"

#include <cstdio>

namespace Korvel {

XMLReportElement::XMLReportElement(const String& tag) : XMLElement(tag)
{
}

XMLElement* XMLReportElement::createUntagged()
{
    return new XMLReportElement(String());
}

XMLReportElement& XMLReportElement::addChild(const String& tag)
{
    // A tag's list is registered just once for each parent, when the insert finds it new, and must
    // exist before the child is added under it.
    if (m_childTags.insert(tag).second) registerSubElementList(tag, tag, createUntagged, false);
    return static_cast<XMLReportElement&>(*addSubElement(new XMLReportElement(tag), tag));
}

XMLReportElement& XMLReportElement::set(const String& name, const String& value)
{
    setAttribute(name, value);
    return *this;
}

XMLReportElement& XMLReportElement::set(const String& name, const Decimal& value)
{
    return set(name, value.text());
}

XMLReportElement& XMLReportElement::set(const String& name, double value, int decimals)
{
    return set(name, String::fromDouble(value, decimals));
}

XMLReportElement& XMLReportElement::set(const String& name, const Date& date)
{
    return set(name, isoDate(date));
}

String XMLReportElement::isoDate(const Date& date)
{
    // Zero padding makes text order equal date order; a four-digit year needs 11 characters with
    // the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return String(text);
}

} // namespace Korvel
