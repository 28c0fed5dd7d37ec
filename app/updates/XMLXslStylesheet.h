#pragma once

#include "app/updates/XMLSkippingElement.h"

namespace Korvel {

// The report stylesheet "Korvel Report.xsl" as the update client reads it: the
// "id" of its stylesheet element is the file's version.
class XMLXslStylesheet : public XMLSkippingElement
{
public:
    XMLXslStylesheet();
    static XMLElement* create();

    String id() const { return attribute(u"id"); }
};

} // namespace Korvel
