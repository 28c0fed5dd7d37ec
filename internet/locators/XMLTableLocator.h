#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLTagLocator;

// A table in a page: the path to its root tag, the path from there to its first
// row, and one path per column from each row tag. In a file these are all
// "TagLocator" children, told apart by position: root, row, then the columns.
class XMLTableLocator : public XMLElement
{
public:
    XMLTableLocator();
    static XMLElement* create();

    const XMLTagLocator* tableRoot() const;
    const XMLTagLocator* row() const;
    unsigned columnCount() const;
    // Throws the element model's XMLException for an index past the last column.
    const XMLTagLocator* column(unsigned index) const;
};

} // namespace Korvel
