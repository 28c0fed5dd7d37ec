#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// A search step: the first tag, in document order from the current tag itself,
// named "tagname" that has the text "val", or else carries the attribute
// "attr" (with the value "attrVal" when that is given).
class XMLTagSearch : public XMLElement
{
public:
    XMLTagSearch();
    static XMLElement* create();
};

} // namespace Korvel
