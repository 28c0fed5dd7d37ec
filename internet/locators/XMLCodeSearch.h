#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLCodeSearchDetail;

// One description of the code search: one or more pages, each with its URL and
// result table; the rows of every page add to the search result, in order.
// "domain" is the label the root's "active" selects.
class XMLCodeSearch : public XMLElement
{
public:
    XMLCodeSearch();
    static XMLElement* create();

    unsigned detailCount() const;
    const XMLCodeSearchDetail* detail(unsigned index) const;
};

} // namespace Korvel
