#pragma once

#include "foundation/xml/XMLElement.h"
#include "internet/locators/LocatorKeywords.h"

namespace Korvel {

class XMLTagFind;

// A path through a parsed page: search and move steps (TagFinds) taken in order
// from a start tag. "type" names the table column it fills, "format" how its
// text is to be read.
class XMLTagLocator : public XMLElement
{
public:
    XMLTagLocator();
    static XMLElement* create();

    ColumnType columnType() const;
    ColumnFormat columnFormat() const;
    // Write the keyword; 0 removes the attribute, an unknown value changes nothing.
    void setColumnType(ColumnType type);
    void setColumnFormat(ColumnFormat format);

    unsigned tagFindCount() const;
    const XMLTagFind* tagFind(unsigned index) const;
    // Appends an empty step and returns it, for the path recorder.
    XMLTagFind* addTagFind();
};

} // namespace Korvel
