/*
 * Makes constantTag leaves on the heap, where XMLElement::release can delete them.
 */
#include "foundation/xml/XMLConstant.h"

namespace Korvel {

XMLConstant::XMLConstant() : XMLElement(constantTag) {}

XMLConstant::~XMLConstant() = default;

XMLElement* XMLConstant::create()
{
    return new XMLConstant;
}

} // namespace Korvel
