#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLURLLocator;
class XMLTableLocator;

// One page of a code search: how its URL is built and where its result table is.
class XMLCodeSearchDetail : public XMLElement
{
public:
    XMLCodeSearchDetail();
    static XMLElement* create();

    const XMLURLLocator* urlLocator() const;
    const XMLTableLocator* tableLocator() const;
};

} // namespace Korvel
