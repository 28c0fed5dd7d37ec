/*
 * Makes move-step elements: the constructor registers attributes, and the setters write straight
 * to the element, which has no fields of its own.
 */
#include "internet/locators/XMLTagMove.h"

namespace Korvel {

XMLTagMove::XMLTagMove() : XMLElement(tagMoveTag)
{
    registerAttribute(u"move");
    registerAttribute(u"name");
}

XMLElement* XMLTagMove::create()
{
    return new XMLTagMove;
}

void XMLTagMove::setName(const String& name)
{
    setAttribute(u"name", name);
}

void XMLTagMove::setIndex(const String& index)
{
    setAttribute(u"index", index);
}

} // namespace Korvel
