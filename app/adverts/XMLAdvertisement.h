#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// The advertisement service's answer: an "Advertisement" element whose "url" is
// the address a click opens and whose "image" names the picture on the service.
class XMLAdvertisement : public XMLElement
{
public:
    XMLAdvertisement();
    static XMLElement* create();

    // Both attributes present; an answer without either is no advertisement.
    bool isComplete() const { return hasAttribute(u"url") && hasAttribute(u"image"); }
    String url() const { return attribute(u"url"); }
    String image() const { return attribute(u"image"); }
};

} // namespace Korvel
