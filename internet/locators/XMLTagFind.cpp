/*
 * Holds one step of a tag path and enforces that it is either a search or a move. The element
 * model sees two optional children, and the rule that ties them together is added by
 * checkSubElements. Callers ask hasSearch or hasMove first and then fetch the child that is there.
 */
#include "internet/locators/XMLTagFind.h"

#include "foundation/Exception.h"
#include "foundation/xml/ElementSlots.h"
#include "internet/locators/XMLTagMove.h"
#include "internet/locators/XMLTagSearch.h"

namespace Korvel {

namespace {

const ElementName tagSearchRef(u"TagSearch");
const ElementName tagMoveRef(u"TagMove");

} // namespace

XMLTagFind::XMLTagFind() : XMLElement(tagFindTag)
{
    // Each child has to be optional by itself, since a valid step lacks one of them; requiring
    // either would refuse the other kind.
    registerOptionalChild(*this, tagSearchTag, tagSearchRef, XMLTagSearch::create);
    registerOptionalChild(*this, tagMoveTag, tagMoveRef, XMLTagMove::create);
}

XMLElement* XMLTagFind::create()
{
    return new XMLTagFind;
}

void XMLTagFind::endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname)
{
    // Checked before the base class handles the end tag, so a step that breaks the rule throws
    // before that handling starts.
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
    return subElementCount(tagSearchRef) == 1;
}

bool XMLTagFind::hasMove() const
{
    return subElementCount(tagMoveRef) == 1;
}

const XMLTagSearch* XMLTagFind::search() const
{
    return childAs<XMLTagSearch>(*this, tagSearchRef);
}

const XMLTagMove* XMLTagFind::move() const
{
    return childAs<XMLTagMove>(*this, tagMoveRef);
}

} // namespace Korvel
