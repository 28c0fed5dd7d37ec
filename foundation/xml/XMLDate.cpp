/*
 * Makes dateTag leaves on the heap for their parent to release.
 */
#include "foundation/xml/XMLDate.h"

namespace Korvel {

XMLDate::XMLDate() : XMLElement(dateTag) {}

XMLDate::~XMLDate() = default;

XMLElement* XMLDate::create()
{
    return new XMLDate;
}

} // namespace Korvel
