#include "internet/locators/XMLURLPart.h"

namespace Korvel {

XMLURLPart::XMLURLPart() : XMLElement(urlPartTag)
{
    // A literal piece of an address holds "&" and the like: always written escaped.
    setContentUnsafe();
}

XMLElement* XMLURLPart::create()
{
    return new XMLURLPart;
}

URLVariableType XMLURLPart::variableType() const
{
    if (!hasAttribute(u"type")) return URLVariableLiteral;
    return LocatorKeywords::urlVariableType(attribute(u"type"));
}

void XMLURLPart::setVariableType(URLVariableType type)
{
    if (type == URLVariableLiteral) removeAttribute(u"type");
    else if (type > URLVariableLiteral && type <= URLVariableIndexOrShare)
        setAttribute(u"type", LocatorKeywords::keyword(type));
}

} // namespace Korvel
