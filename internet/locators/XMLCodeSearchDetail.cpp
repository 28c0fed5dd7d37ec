#include "internet/locators/XMLCodeSearchDetail.h"

#include "internet/locators/XMLTableLocator.h"
#include "internet/locators/XMLURLLocator.h"

namespace Korvel {

XMLCodeSearchDetail::XMLCodeSearchDetail() : XMLElement(codeSearchDetailTag)
{
    registerSubElement(urlLocatorTag, u"URLLocator", XMLURLLocator::create, false);
    addSubElement(XMLURLLocator::create(), u"URLLocator");
    registerSubElement(tableLocatorTag, u"TableLocator", XMLTableLocator::create, false);
    addSubElement(XMLTableLocator::create(), u"TableLocator");
}

XMLElement* XMLCodeSearchDetail::create()
{
    return new XMLCodeSearchDetail;
}

const XMLURLLocator* XMLCodeSearchDetail::urlLocator() const
{
    return static_cast<const XMLURLLocator*>(subElement(u"URLLocator", 0));
}

const XMLTableLocator* XMLCodeSearchDetail::tableLocator() const
{
    return static_cast<const XMLTableLocator*>(subElement(u"TableLocator", 0));
}

} // namespace Korvel
