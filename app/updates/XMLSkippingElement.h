#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// An element read out of a larger document of which only the elements of its
// own name (compared without a namespace prefix) count: their attributes are
// kept, every other element and all text are skipped. For files whose content
// belongs to someone else and of which only a version attribute is wanted.
class XMLSkippingElement : public XMLElement
{
public:
    explicit XMLSkippingElement(const String& name);

    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;
};

} // namespace Korvel
