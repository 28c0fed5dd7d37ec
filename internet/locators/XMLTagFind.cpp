#include "internet/locators/XMLTagFind.h"

#include "foundation/Exception.h"
#include "internet/locators/XMLTagMove.h"
#include "internet/locators/XMLTagSearch.h"

namespace Korvel {

XMLTagFind::XMLTagFind() : XMLElement(tagFindTag)
{
    registerSubElement(tagSearchTag, u"TagSearch", XMLTagSearch::create, true);
    registerSubElement(tagMoveTag, u"TagMove", XMLTagMove::create, true);
}

XMLElement* XMLTagFind::create()
{
    return new XMLTagFind;
}

void XMLTagFind::endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname)
{
    checkSubElements();
    XMLElement::endElement(uri, localname, qname);
}

// Both texts name endElement: that is where a file that breaks the rule is met.
void XMLTagFind::checkSubElements() const
{
    if (hasSearch() && hasMove()) throw XMLException(String(u"XMLTagFind::endElement - both are present"));
    if (!hasSearch() && !hasMove()) throw XMLException(String(u"XMLTagFind::endElement - neither are present"));
}

bool XMLTagFind::hasSearch() const
{
    return subElementCount(u"TagSearch") == 1;
}

bool XMLTagFind::hasMove() const
{
    return subElementCount(u"TagMove") == 1;
}

const XMLTagSearch* XMLTagFind::search() const
{
    return static_cast<const XMLTagSearch*>(subElement(u"TagSearch", 0));
}

const XMLTagMove* XMLTagFind::move() const
{
    return static_cast<const XMLTagMove*>(subElement(u"TagMove", 0));
}

} // namespace Korvel
