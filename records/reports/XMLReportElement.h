#pragma once

#include "foundation/Date.h"
#include "foundation/xml/XMLElement.h"
#include "records/Decimal.h"

#include <set>

namespace Korvel {

// One element of a report: attributes, and children of any report tag in the
// order they are added. Reports are only written, never read back by the
// program. Numbers are written locale-independently with fixed decimals and
// dates as year-month-day, so the style sheet can sort and format them.
class XMLReportElement : public XMLElement
{
public:
    explicit XMLReportElement(const String& tag);

    // Appends a new, empty child of that tag and answers it.
    XMLReportElement& addChild(const String& tag);

    XMLReportElement& set(const String& name, const String& value);
    XMLReportElement& set(const String& name, const Decimal& value);
    XMLReportElement& set(const String& name, double value, int decimals);
    XMLReportElement& set(const String& name, const Date& date);

    // "2024-06-30"
    static String isoDate(const Date& date);

private:
    static XMLElement* createUntagged();

    std::set<String> m_childTags;
};

} // namespace Korvel
