#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// A move step: "move" "In" goes to a child, any other value to a later sibling;
// "name" is the target's tag name and "index" (0 when absent) its position
// among the candidates of that name.
class XMLTagMove : public XMLElement
{
public:
    XMLTagMove();
    static XMLElement* create();

    void setName(const String& name);
    void setIndex(const String& index);
};

} // namespace Korvel
