/*
 * Constructs the element under stringTag; create() returns a new heap instance each call.
 */
#include "foundation/xml/XMLString.h"

namespace Korvel {

XMLString::XMLString() : XMLElement(stringTag) {}

XMLString::~XMLString() = default;

XMLElement* XMLString::create()
{
    return new XMLString;
}

} // namespace Korvel
