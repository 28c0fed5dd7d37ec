/*
 * Lets through only start tags bearing this element's own name, and drops all text.
 */
#include "app/updates/XMLSkippingElement.h"

namespace Korvel {

XMLSkippingElement::XMLSkippingElement(const String& name) : XMLElement(name)
{
}

void XMLSkippingElement::startElement(const XMLCh* const uri, const XMLCh* const localname,
                                      const XMLCh* const qname, const xercesc::Attributes& attrs)
{
    // The local name is compared, so a prefixed p:name matches name.
    if (name().compare(localname) == 0) XMLElement::startElement(uri, localname, qname, attrs);
}

void XMLSkippingElement::characters(const XMLCh* const, const XMLSize_t)
{
}

} // namespace Korvel
