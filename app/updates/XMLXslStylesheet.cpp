/*
 * Sets up the skipping reader to keep the stylesheet's id, which id() returns.
 */
#include "app/updates/XMLXslStylesheet.h"

namespace Korvel {

XMLXslStylesheet::XMLXslStylesheet() : XMLSkippingElement(stylesheetTag)
{
    setContentUnsafe();
    registerAttribute(u"id");
}

XMLElement* XMLXslStylesheet::create()
{
    return new XMLXslStylesheet;
}

} // namespace Korvel
