#include "internet/locators/XMLCodeSearchDetail.h"

#include "foundation/xml/ElementSlots.h"
#include "internet/locators/XMLTableLocator.h"
#include "internet/locators/XMLURLLocator.h"

namespace Korvel {

namespace {

const ElementName urlLocatorRef(u"URLLocator");
const ElementName tableLocatorRef(u"TableLocator");

} // namespace

XMLCodeSearchDetail::XMLCodeSearchDetail() : XMLElement(codeSearchDetailTag)
{
    registerRequiredChild(*this, urlLocatorTag, urlLocatorRef, XMLURLLocator::create);
    registerRequiredChild(*this, tableLocatorTag, tableLocatorRef, XMLTableLocator::create);
}

XMLElement* XMLCodeSearchDetail::create()
{
    return new XMLCodeSearchDetail;
}

const XMLURLLocator* XMLCodeSearchDetail::urlLocator() const
{
    return childAs<XMLURLLocator>(*this, urlLocatorRef);
}

const XMLTableLocator* XMLCodeSearchDetail::tableLocator() const
{
    return childAs<XMLTableLocator>(*this, tableLocatorRef);
}

} // namespace Korvel
