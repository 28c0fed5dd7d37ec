/*
 * Declares the two children that each page of a code search must have, and hands them out as their
 * own types. The names used to register them are the ones the accessors look up, so the two must
 * change together.
 */
#include "internet/locators/XMLCodeSearchDetail.h"

#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "internet/locators/XMLTableLocator.h"
#include "internet/locators/XMLURLLocator.h"

namespace Korvel {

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
